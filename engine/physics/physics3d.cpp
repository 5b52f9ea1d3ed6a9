/*
 * Tests rays against boxes and spheres without using Box2D. Enabling a collider checks its shape
 * data and puts it in the PhysicsSystem's 3D list; disabling or destroying it takes it out.
 * Physics::RaycastAll normalises the ray, filters that list by layer and trigger, asks each
 * remaining collider for one hit and sorts the results. The shapes rely on that unit direction and
 * leave the hit's collider for RaycastAll to fill in. They read the transform on each query, so a
 * moved object needs no update step.
 */
#include "engine/physics/physics3d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace tobbin {

TOBBIN_REGISTER(Collider) {
    t.field("isTrigger", &Collider::isTrigger_);
}

// Covers a collider destroyed while still listed, which would leave a dangling pointer in the
// list.
Collider::~Collider() {
    if (listed_)
        if (PhysicsSystem* s = PhysicsSystem::find())
            s->removeCollider3D(*this);
}

// A collider with bad shape data stays unlisted until a later OnEnable finds it valid. listed_
// keeps a repeated call from adding it twice.
void Collider::OnEnable() {
    PhysicsSystem* s = PhysicsSystem::find();
    if (!s || listed_ || !valid())
        return;
    s->addCollider3D(*this);
    listed_ = true;
}

void Collider::OnDisable() {
    PhysicsSystem* s = PhysicsSystem::find();
    if (!s || !listed_)
        return;
    s->removeCollider3D(*this);
    listed_ = false;
}

void Collider::warnBadData(const std::string& what) const {
    if (warned_)
        return;
    warned_ = true;
    log::warnf("{} ({}): {}; the collider is left out of ray queries", gameObject().path(), type().name,
               what);
}

TOBBIN_REGISTER(BoxCollider) {
    t.field("center", &BoxCollider::center_);
    t.field("size", &BoxCollider::size_);
}

bool BoxCollider::valid() const {
    // A NaN component fails these comparisons too.
    if (size_.x > 0 && size_.y > 0 && size_.z > 0)
        return true;
    warnBadData(fmt::format("box size ({}, {}, {}) must be positive", size_.x, size_.y, size_.z));
    return false;
}

// Slab test in the box's own space, where it is the unit cube; the ray parameter is the same in both spaces.
bool BoxCollider::raycast(const Ray& ray, float maxDistance, bool backFaces, RaycastHit& hit) const {
    // Points are scaled by the size, moved to the centre, then taken through the object's
    // transform.
    const glm::mat4 toWorld = glm::scale(glm::translate(transform().localToWorld(), center_), size_);
    if (std::abs(glm::determinant(toWorld)) < 1e-12f)
        return false;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1));
    // Normalising d would turn t into a local length instead of the world distance. The 0 keeps
    // translation out of a direction.
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0));
    float tNear = -kUnbounded, tFar = kUnbounded;
    int nearAxis = -1, farAxis = -1;
    float nearSign = 0, farSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -0.5f || o[i] > 0.5f)
                return false;
            continue;
        }
        // From o = 2 with d = -1, t1 is 2.5 and t2 is 1.5; the swap makes 1.5 the entry, through
        // the face with normal +1.
        float t1 = (-0.5f - o[i]) / d[i], t2 = (0.5f - o[i]) / d[i];
        float s1 = -1, s2 = 1; // outward normal sign of the face met at t1, t2
        if (t1 > t2)
            std::swap(t1, t2), std::swap(s1, s2);
        if (t1 > tNear)
            tNear = t1, nearAxis = i, nearSign = s1;
        if (t2 < tFar)
            tFar = t2, farAxis = i, farSign = s2;
    }
    // The ray is inside the box only between its latest entry and its earliest exit over the three
    // axes.
    if (tNear > tFar || tFar < 0)
        return false;
    float t = tNear;
    int axis = nearAxis;
    float sign = nearSign;
    if (tNear < 0) { // the origin is inside
        if (!backFaces)
            return false;
        t = tFar, axis = farAxis, sign = farSign;
    }
    // axis is still -1 when every direction component was near zero, and n[-1] would be out of
    // bounds.
    if (t > maxDistance || axis < 0)
        return false;
    glm::vec3 n(0.0f);
    n[axis] = sign;
    hit.point = ray.origin + ray.direction * t;
    // The inverse transpose keeps the normal perpendicular to its face under uneven scale.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * n);
    hit.distance = t;
    return true;
}

TOBBIN_REGISTER(SphereCollider) {
    t.field("center", &SphereCollider::center_);
    t.field("radius", &SphereCollider::radius_);
}

bool SphereCollider::valid() const {
    if (radius_ > 0)
        return true;
    warnBadData(fmt::format("sphere radius {} must be positive", radius_));
    return false;
}

bool SphereCollider::raycast(const Ray& ray, float maxDistance, bool backFaces, RaycastHit& hit) const {
    const glm::vec3 c = transform().transformPoint(center_);
    const glm::vec3 s = glm::abs(transform().lossyScale());
    // The largest axis sets the radius, so the shape stays a sphere: scale (1, -3, 2) with radius
    // 0.5 gives 1.5.
    const float r = radius_ * std::max({s.x, s.y, s.z});
    const glm::vec3 oc = ray.origin - c;
    // Solves t*t + 2*b*t + q = 0 for a unit direction. Heading straight at a sphere of r = 2 from
    // 5 away gives b = -5, q = 21 and disc = 4, so the ray enters at t = 3 and leaves at 7.
    const float b = glm::dot(oc, ray.direction);
    const float q = glm::dot(oc, oc) - r * r;
    const float disc = b * b - q;
    if (r <= 0 || disc < 0)
        return false;
    const float root = std::sqrt(disc);
    float t = -b - root;
    if (q < 0) { // the origin is inside
        if (!backFaces)
            return false;
        t = -b + root;
    }
    if (t < 0 || t > maxDistance)
        return false;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = (hit.point - c) / r;
    hit.distance = t;
    return true;
}

namespace Physics {

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsSystem* s = PhysicsSystem::find();
    const float len = glm::length(ray.direction);
    if (!s || !(len > 0))
        return hits;
    const Ray unit{ray.origin, ray.direction / len};
    const bool seeTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && s->queriesHitTriggers);
    for (Collider* c : s->colliders3D()) {
        if (!inMask(layerMask, c->gameObject().layer()) || (c->isTrigger() && !seeTriggers))
            continue;
        RaycastHit h;
        if (c->raycast(unit, maxDistance, s->queriesHitBackfaces, h)) {
            h.collider = Ref<Collider>(c);
            hits.push_back(h);
        }
    }
    // Hits at equal distance keep the order in which their colliders were listed.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return hits;
}

// Reads as off without a system, while the 2D switches then read as on.
bool queriesHitBackfaces() {
    PhysicsSystem* s = PhysicsSystem::find();
    return s && s->queriesHitBackfaces;
}
void setQueriesHitBackfaces(bool on) {
    if (PhysicsSystem* s = PhysicsSystem::find())
        s->queriesHitBackfaces = on;
}

} // namespace Physics
} // namespace tobbin
