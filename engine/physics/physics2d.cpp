/*
 * Answers ray, point and area queries about the colliders held by the running PhysicsSystem. Ray
 * casts and overlaps let Box2D's tree pick candidate fixtures; a callback maps each back to its
 * Collider2D, applies the layer and trigger filter and keeps one entry per collider.
 * GetRayIntersectionAll walks the system's collider list instead, since its ray is 3D and Box2D
 * has no z. Without a PhysicsSystem the queries come back empty, the getters return defaults and
 * the setters do nothing.
 */
#include "engine/physics/physics2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/body2d.hpp"
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

Rigidbody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// The queries read the colliders' shapes.
struct Physics2DQueries {
    // UseGlobal defers to the system's switch, Collide overrides it, and any other value hides
    // triggers.
    static bool triggersSeen(const PhysicsSystem& s, QueryTriggerInteraction q) {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
    }
    static bool accepts(const Collider2D& c, std::uint32_t mask, bool triggers) {
        return inMask(mask, c.layer_) && (triggers || !c.isTrigger_);
    }
    static const std::vector<b2Fixture*>& fixtures(const Collider2D& c) { return c.fixtures_; }
};

namespace {
using Q = Physics2DQueries;
// Box2D needs an end point; "unbounded" casts stop this far away.
constexpr float kFar = 1e5f;

// Each fixture must carry its Collider2D's address in its user data, because the callbacks
// dereference the result at once.
Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Ties are settled by instance id, for example between several colliders that contain the origin
// at distance 0, so the order does not depend on Box2D's tree.
void sortByDistance(std::vector<RaycastHit2D>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
}

// Fixtures whose bounds overlap a box, each collider once and only those the filter accepts.
template <class Test>
std::vector<Collider2D*> queryBox(const b2AABB& box, std::uint32_t mask, QueryTriggerInteraction q,
                                  Test&& test) {
    std::vector<Collider2D*> out;
    PhysicsSystem* s = PhysicsSystem::find();
    if (!s)
        return out;
    struct Cb final : b2QueryCallback {
        std::vector<Collider2D*>* out;
        std::uint32_t mask;
        bool triggers;
        Test* test;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = colliderOf(f);
            // The exact test runs last, on fixtures that passed the filter. If one fails it,
            // another fixture of the same collider can still bring the collider in.
            if (Q::accepts(*c, mask, triggers) && std::find(out->begin(), out->end(), c) == out->end() &&
                (*test)(*f))
                out->push_back(c);
            // Returning false would end the query at this fixture.
            return true;
        }
    } cb;
    cb.out = &out;
    cb.mask = mask;
    cb.triggers = Q::triggersSeen(*s, q);
    cb.test = &test;
    s->world().QueryAABB(&cb, box);
    return out;
}
} // namespace

namespace Physics2D {

std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                     std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit2D> hits;
    PhysicsSystem* s = PhysicsSystem::find();
    const float len = glm::length(direction);
    // The negated comparisons also reject NaN, for which len <= 0 would be false.
    if (!s || !(len > 0) || !(distance >= 0))
        return hits;
    const glm::vec2 dir = direction / len;
    const bool bounded = std::isfinite(distance);
    const float length = bounded ? distance : kFar;
    const bool seeTriggers = Q::triggersSeen(*s, triggers);

    struct Cb final : b2RayCastCallback {
        std::vector<RaycastHit2D>* hits;
        std::uint32_t mask;
        bool triggers;
        float length;
        bool bounded;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = colliderOf(f);
            // Returning -1 makes Box2D ignore the fixture and go on; 0 would end the cast.
            if (!Q::accepts(*c, mask, triggers))
                return -1;
            // With distance 20, a fraction of 0.25 is a hit at 5. An unbounded cast uses kFar, so
            // the same fraction gives 25000.
            const float d = fraction * length;
            // Box2D reports fixtures in no set order, so a nearer fixture of the same collider
            // replaces an earlier hit. Returning 1 keeps the ray at full length; returning the
            // fraction would clip away colliders further on.
            auto it =
                std::find_if(hits->begin(), hits->end(), [&](auto& h) { return h.collider.get() == c; });
            if (it == hits->end())
                it = hits->insert(hits->end(), RaycastHit2D{Ref<Collider2D>(c)});
            else if (it->distance <= d)
                return 1;
            *it = {Ref<Collider2D>(c), toGlm(point), toGlm(normal), d, bounded ? fraction : 0.0f};
            return 1;
        }
    } cb;
    cb.hits = &hits;
    cb.mask = layerMask;
    cb.triggers = seeTriggers;
    cb.length = length;
    cb.bounded = bounded;
    // Box2D needs a ray of non-zero length, so a cast of distance 0 can only find colliders around
    // the origin.
    if (length > 0)
        s->world().RayCast(&cb, toB2(origin), toB2(origin + dir * length));

    // Box2D's polygon and circle casts report nothing for a shape that contains the start point,
    // so an overlap query finds those.
    if (s->queriesStartInColliders) {
        b2AABB box;
        box.lowerBound = toB2(origin - glm::vec2(b2_linearSlop));
        box.upperBound = toB2(origin + glm::vec2(b2_linearSlop));
        auto inside =
            queryBox(box, layerMask, triggers, [&](b2Fixture& f) { return f.TestPoint(toB2(origin)); });
        for (Collider2D* c : inside) {
            // The ray may have hit another fixture of this collider further on; dropping that hit
            // keeps one entry per collider.
            std::erase_if(hits, [&](const RaycastHit2D& h) { return h.collider.get() == c; });
            hits.push_back({Ref<Collider2D>(c), origin, -dir, 0.0f, 0.0f});
        }
    }
    sortByDistance(hits);
    return hits;
}

RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask,
                     QueryTriggerInteraction triggers) {
    auto hits = RaycastAll(origin, direction, distance, layerMask, triggers);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, std::uint32_t layerMask,
                                         QueryTriggerInteraction triggers) {
    // The small box only gathers candidates; TestPoint decides.
    b2AABB box;
    box.lowerBound = toB2(point - glm::vec2(b2_linearSlop));
    box.upperBound = toB2(point + glm::vec2(b2_linearSlop));
    return queryBox(box, layerMask, triggers, [&](b2Fixture& f) { return f.TestPoint(toB2(point)); });
}

Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto all = OverlapPointAll(point, layerMask, triggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapAreaAll(glm::vec2 a, glm::vec2 b, std::uint32_t layerMask,
                                        QueryTriggerInteraction triggers) {
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    b2AABB box;
    box.lowerBound = toB2(lo);
    box.upperBound = toB2(hi);
    b2PolygonShape area;
    // Corners (3, 1) and (1, 5) give half extents (1, 2) around (2, 3). The minimum keeps the
    // polygon from being flat when the corners share an x or y.
    const glm::vec2 h = glm::max((hi - lo) * 0.5f, glm::vec2(b2_linearSlop));
    area.SetAsBox(h.x, h.y, toB2((lo + hi) * 0.5f), 0.0f);
    // The area is built in world coordinates, so only the fixture's shape needs a body transform.
    b2Transform identity;
    identity.SetIdentity();
    return queryBox(box, layerMask, triggers, [&](b2Fixture& f) {
        return b2TestOverlap(&area, 0, f.GetShape(), 0, identity, f.GetBody()->GetTransform());
    });
}

Collider2D* OverlapArea(glm::vec2 a, glm::vec2 b, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto all = OverlapAreaAll(a, b, layerMask, triggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance, std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits;
    PhysicsSystem* s = PhysicsSystem::find();
    const float len = glm::length(ray.direction);
    if (!s || !(len > 0))
        return hits;
    const glm::vec3 dir = ray.direction / len;
    if (std::abs(dir.z) < 1e-6f)
        return hits; // the ray never crosses a collider's plane
    const glm::vec2 inPlane(dir.x, dir.y);
    const glm::vec2 normal = glm::length(inPlane) > 1e-6f ? -glm::normalize(inPlane) : glm::vec2(0.0f);
    const bool triggers = s->queriesHitTriggers;
    for (Collider2D* c : s->colliders()) {
        // Box2D takes disabled bodies out of its tree, but this loop reads the list directly and
        // must skip them itself. front() requires a listed collider to have a fixture.
        if (!Q::accepts(*c, layerMask, triggers) || !Q::fixtures(*c).front()->GetBody()->IsEnabled())
            continue;
        // From z = -10 with dir.z = 0.5, a collider at z = 0 is reached at t = 20. A negative t
        // lies behind the origin.
        const float t = (c->transform().position().z - ray.origin.z) / dir.z;
        if (t < 0 || t > distance)
            continue;
        const glm::vec3 p = ray.origin + dir * t;
        if (c->OverlapPoint({p.x, p.y}))
            hits.push_back({Ref<Collider2D>(c), {p.x, p.y}, normal, t, 0.0f});
    }
    sortByDistance(hits);
    return hits;
}

// The fallback equals the gravity a new PhysicsSystem gives its world.
glm::vec2 gravity() {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? s->gravity() : glm::vec2(0.0f, -9.81f);
}
// A value set while no system exists is not kept for a later one.
void setGravity(glm::vec2 g) {
    if (PhysicsSystem* s = PhysicsSystem::find())
        s->setGravity(g);
}
bool queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::find();
    return !s || s->queriesHitTriggers;
}
void setQueriesHitTriggers(bool on) {
    if (PhysicsSystem* s = PhysicsSystem::find())
        s->queriesHitTriggers = on;
}
bool queriesStartInColliders() {
    PhysicsSystem* s = PhysicsSystem::find();
    return !s || s->queriesStartInColliders;
}
void setQueriesStartInColliders(bool on) {
    if (PhysicsSystem* s = PhysicsSystem::find())
        s->queriesStartInColliders = on;
}

} // namespace Physics2D
} // namespace tobbin
