/*
 * Connects colliders to Box2D. Enabling a collider attaches it to the body of the nearest rigid
 * body above it, or to a static body of its own, and createFixtures then asks the subclass's
 * buildShapes for shapes in that body's space. Since offset, size and scale are baked into the
 * shapes, changing them means destroying and rebuilding the fixtures, while friction and
 * bounciness are set in place. Where exit callbacks are wanted, the contact pairs are taken before
 * the fixtures go and delivered once the collider is consistent again.
 */
#include "engine/physics/collider2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/body2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tobbin {

TOBBIN_REGISTER(Collider2D) {
    t.field("isTrigger", &Collider2D::isTrigger_);
    t.field("offset", &Collider2D::offset_);
    t.field("density", &Collider2D::density_, {0, kMaxPhysicsValue});
    t.field("friction", &Collider2D::friction_, {0, kMaxPhysicsValue});
    t.field("bounciness", &Collider2D::bounciness_, {0, kMaxPhysicsValue});
}

GameObject* Collision2D::gameObject() const {
    Collider2D* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Collider2D::~Collider2D() {
    // No exit callbacks are sent from a collider that is being destroyed, and without a physics
    // system there is nothing to detach from.
    if (body_ && PhysicsSystem::find())
        detach(false);
}

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_)
        return;
    // Set before the rebuild, because createFixtures reads it for the sensor flag.
    isTrigger_ = trigger;
    if (!body_)
        return;
    // Contacts of the old kind end now; those of the new kind begin with the next step.
    auto exits = PhysicsSystem::find()->contacts().takePairsOf(*this);
    destroyFixtures();
    createFixtures();
    // Delivered last, so the callbacks find the collider with its new fixtures in place.
    PhysicsSystem::find()->contacts().deliver(exits);
}

void Collider2D::setOffset(glm::vec2 offset) {
    offset_ = offset;
    refreshShapes();
}
void Collider2D::setFriction(float f) {
    friction_ = f;
    // Fixtures take the new value directly, so existing contacts are not broken up by a rebuild.
    for (b2Fixture* fx : fixtures_)
        fx->SetFriction(f);
}
void Collider2D::setBounciness(float b) {
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_)
        fx->SetRestitution(b);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return body_ ? body_->rigidbody : nullptr;
}

// The search starts at the collider's own object. Inactive objects and rigid bodies without a
// Box2D body are passed over, so a collider whose parent is inactive in the hierarchy or has no
// body yet can still end up on a body further up.
Rigidbody2D* Collider2D::nearestRigidbody() const {
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (g->activeInHierarchy())
            if (auto* rb = g->getComponent<Rigidbody2D>(); rb && rb->body_.body)
                return rb;
    return nullptr;
}

int Collider2D::contactCount() const {
    PhysicsSystem* s = PhysicsSystem::find();
    return s && body_ ? s->contacts().countOf(*this) : 0;
}

Bounds2D Collider2D::bounds() const {
    if (fixtures_.empty())
        return {};
    b2AABB box;
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        b2AABB a;
        // Child index 0 covers the whole shape, as the polygons, circles and single edges built
        // here have one child each.
        f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), 0);
        if (f->GetType() == b2Shape::e_polygon) { // drop Box2D's collision skin
            const float r = f->GetShape()->m_radius;
            a.lowerBound += b2Vec2(r, r);
            a.upperBound -= b2Vec2(r, r);
        }
        // The box has no meaningful value until the first fixture is copied into it; combining
        // earlier would mix in garbage.
        if (first)
            box = a;
        else
            box.Combine(a);
        first = false;
    }
    return {toGlm(box.GetCenter()), toGlm(box.GetExtents())};
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
    // Box2D's edge shapes contain no points, so an edge collider answers false here.
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(toB2(point)))
            return true;
    return false;
}

void Collider2D::OnEnable() {
    attach();
}
void Collider2D::OnDisable() {
    detach(true);
}

void Collider2D::OnLayerChanged() {
    // The new layer is stored before Refilter, which makes Box2D decide again which contacts may
    // exist.
    layer_ = gameObject().layer();
    wakeTouching();
    for (b2Fixture* f : fixtures_)
        f->Refilter();
}

// Sleeping bodies do not notice new contacts, and Box2D wakes them only when a solid contact ends: when a
// shape is rebuilt or refiltered, wake its body and whatever touches it.
void Collider2D::wakeTouching() {
    if (!body_)
        return;
    b2Body* own = body_->body;
    if (own->GetType() != b2_staticBody)
        own->SetAwake(true);
    auto ours = [&](const b2Fixture* f) {
        return std::find(fixtures_.begin(), fixtures_.end(), f) != fixtures_.end();
    };
    // The list holds the contacts of the whole body, which may carry other colliders, so only
    // contacts involving this collider's fixtures count.
    for (b2ContactEdge* e = own->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching() && (ours(e->contact->GetFixtureA()) || ours(e->contact->GetFixtureB())))
            e->other->SetAwake(true);
}

void Collider2D::OnTransformParentChanged() {
    if (!body_)
        return;
    // Null stands for a static body of the collider's own.
    Body2D* want = nullptr;
    if (Rigidbody2D* rb = nearestRigidbody())
        want = &rb->body_;
    // Nothing to do if the collider is already on the wanted body, or needs its own and has it.
    // Moving the object between two parents without rigid bodies therefore keeps the static body.
    if (want == body_ || (!want && ownBody_))
        return;
    // Moving to another body: contacts carry on through Box2D's end and begin, without callbacks.
    detach(false);
    attach();
}

void Collider2D::dumpState(nlohmann::json& out) const {
    out["contacts"] = contactCount();
    out["inWorld"] = inWorld();
}

void Collider2D::warnBadData(const std::string& what) const {
    if (warned_)
        return; // once per collider: shapes are rebuilt whenever the object is rescaled
    warned_ = true;
    log::warnf("{} ({}): {}; the collider is left out of physics", gameObject().path(), type().name, what);
}

void Collider2D::refreshShapes() {
    // Without a body the new values simply wait for the next attach.
    if (!body_)
        return;
    destroyFixtures();
    createFixtures();
}

// Does nothing if already attached, so a second call cannot add the collider to a body twice.
void Collider2D::attach() {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || body_)
        return;
    layer_ = gameObject().layer();
    if (Rigidbody2D* rb = nearestRigidbody()) {
        body_ = &rb->body_;
    } else {
        ownBody_ = std::make_unique<Body2D>();
        b2BodyDef def;
        def.type = b2_staticBody;
        startPoseOf(transform(), gameObject().name(), def.position, def.angle);
        ownBody_->body = system->world().CreateBody(&def);
        ownBody_->owner = &gameObject();
        // Recording the pose and the transform version marks body and transform as agreeing from
        // the start, so the body is not treated as out of date.
        ownBody_->writtenPosition = def.position;
        ownBody_->writtenAngle = def.angle;
        ownBody_->seenVersion = transform().version();
        system->addBody(*ownBody_);
        body_ = ownBody_.get();
    }
    body_->colliders.push_back(this);
    createFixtures();
}

void Collider2D::detach(bool endContacts) {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || !body_)
        return;
    std::vector<ContactTracker::Event> exits;
    // The pairs must be collected while the fixtures still exist.
    if (endContacts)
        exits = system->contacts().takePairsOf(*this);
    destroyFixtures();
    std::erase(body_->colliders, this);
    // Only a static body made by attach is torn down here; a rigid body's Body2D belongs to the
    // rigid body. It leaves the system's list before Box2D frees it, so the list holds no dead
    // body.
    if (ownBody_) {
        system->removeBody(*ownBody_);
        system->world().DestroyBody(ownBody_->body);
        ownBody_.reset();
    }
    // Cleared before delivery, so callbacks see a detached collider and not a pointer to the body
    // just released.
    body_ = nullptr;
    system->contacts().deliver(exits);
}

void Collider2D::createFixtures() {
    // Maps the collider's local space to the body's. It is kept so that checkPlacement can tell
    // later whether the shapes still fit.
    placement_ = localToBody(transform(), body_->owner->transform());
    seenVersion_ = transform().version();
    Shapes shapes;
    // With no usable shapes the collider stays attached but has no fixtures; a later rebuild tries
    // again.
    if (!buildShapes(placement_, shapes))
        return;
    b2FixtureDef def;
    def.density = density_;
    def.friction = friction_;
    def.restitution = bounciness_;
    def.isSensor = isTrigger_;
    // Lets code that meets a fixture get back to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    auto add = [&](const b2Shape& s) {
        def.shape = &s;
        // CreateFixture clones the shape, so the local Shapes may go out of scope afterwards.
        fixtures_.push_back(body_->body->CreateFixture(&def));
    };
    for (auto& s : shapes.polygons)
        add(s);
    for (auto& s : shapes.circles)
        add(s);
    for (auto& s : shapes.edges)
        add(s);
    // Registered only when there are fixtures, which matches destroyFixtures returning early when
    // there are none.
    if (!fixtures_.empty())
        PhysicsSystem::find()->addCollider(*this);
    // The body's mass is worked out again whenever its set of fixtures changes, here and in
    // destroyFixtures.
    if (body_->rigidbody)
        body_->rigidbody->applyMass();
}

void Collider2D::destroyFixtures() {
    if (fixtures_.empty())
        return;
    // Must come first: destroying the fixtures also removes the contacts through which the
    // touching bodies are found.
    wakeTouching();
    PhysicsSystem::find()->removeCollider(*this);
    for (b2Fixture* f : fixtures_)
        body_->body->DestroyFixture(f);
    fixtures_.clear();
    if (body_->rigidbody)
        body_->rigidbody->applyMass();
}

// A child that moves along with its body gets a new transform version but the same relative
// placement, so nothing is rebuilt. If it is rescaled or shifted against the body, the placement
// differs and the fixtures are made anew. The comparison is with the last built placement, so
// small drifts add up until they count.
void Collider2D::checkPlacement() {
    seenVersion_ = transform().version();
    Affine2 now = localToBody(transform(), body_->owner->transform());
    if (now.nearlyEquals(placement_))
        return;
    destroyFixtures();
    createFixtures();
}

// ---- shapes ---------------------------------------------------------------------------------------------

namespace {
void addPolygon(const std::vector<glm::vec2>& pts, std::vector<b2PolygonShape>& out) {
    std::vector<b2Vec2> v;
    for (glm::vec2 p : pts)
        v.push_back(toB2(p));
    b2PolygonShape s;
    s.Set(v.data(), static_cast<int32>(v.size()));
    out.push_back(s);
}

// Convex outlines of up to 8 points become one shape, others are triangulated. False when nothing is left.
bool addOutline(std::vector<glm::vec2> pts, std::vector<b2PolygonShape>& out) {
    pts = weldPoints(pts, true);
    if (pts.size() >= 3 && isConvex(pts) && usablePolygon(pts)) {
        addPolygon(pts, out);
        return true;
    }
    // The list may already hold shapes, so success means that it grew, not that it is non-empty.
    const std::size_t before = out.size();
    for (auto& tri : triangulate(pts)) {
        std::vector<glm::vec2> t(tri.begin(), tri.end());
        if (usablePolygon(weldPoints(t, true)))
            addPolygon(t, out);
    }
    return out.size() > before;
}
} // namespace

TOBBIN_REGISTER(BoxCollider2D) {
    t.field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::setSize(glm::vec2 size) {
    size_ = size;
    refreshShapes();
}

bool BoxCollider2D::buildShapes(const Affine2& toBody, Shapes& out) const {
    // Written as a negated test so that NaN fails too.
    if (!(size_.x > 0 && size_.y > 0)) {
        warnBadData(fmt::format("box size ({}, {}) must be positive", size_.x, size_.y));
        return false;
    }
    // Size (2, 1) with offset (3, 0) gives half sizes (1, 0.5) and corners from (2, -0.5) to (4,
    // 0.5), listed counter-clockwise. Each corner is transformed on its own, so a rotated or
    // skewed box comes out right.
    const glm::vec2 h = size_ * 0.5f;
    std::vector<glm::vec2> corners = {offset_ + glm::vec2(-h.x, -h.y), offset_ + glm::vec2(h.x, -h.y),
                                      offset_ + glm::vec2(h.x, h.y), offset_ + glm::vec2(-h.x, h.y)};
    for (auto& p : corners)
        p = toBody.apply(p);
    if (!addOutline(corners, out.polygons)) {
        warnBadData("the box is scaled to nothing");
        return false;
    }
    return true;
}

TOBBIN_REGISTER(CircleCollider2D) {
    t.field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    refreshShapes();
}

bool CircleCollider2D::buildShapes(const Affine2& toBody, Shapes& out) const {
    if (!(radius_ > 0)) {
        warnBadData(fmt::format("circle radius {} must be positive", radius_));
        return false;
    }
    // Box2D has no ellipses, so a circle under uneven scale stays round and takes the largest
    // factor: radius 0.5 scaled by (2, 3) becomes 1.5.
    const float r = radius_ * toBody.maxScale();
    const glm::vec2 centre = toBody.apply(offset_);
    // Radii no larger than Box2D's linear slop, too large ones and centres out of reach produce no
    // shape; the negation catches NaN as well.
    if (!(r > b2_linearSlop && r <= kMaxShapeExtent && withinReach(centre)))
        return false;
    b2CircleShape s;
    s.m_p = toB2(centre);
    s.m_radius = r;
    out.circles.push_back(s);
    return true;
}

TOBBIN_REGISTER(PolygonCollider2D) {
    t.field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::setPoints(std::vector<glm::vec2> points) {
    points_ = std::move(points);
    refreshShapes();
}

bool PolygonCollider2D::buildShapes(const Affine2& toBody, Shapes& out) const {
    if (points_.size() < 3) {
        warnBadData(fmt::format("a polygon needs at least 3 points, it has {}", points_.size()));
        return false;
    }
    std::vector<glm::vec2> pts;
    // The offset is added before the transform and so scales with the points: point (1, 0) with
    // offset (0, 1) under scale 2 lands at (2, 2).
    for (glm::vec2 p : points_)
        pts.push_back(toBody.apply(p + offset_));
    if (!addOutline(pts, out.polygons)) {
        warnBadData("the polygon's outline has no area or crosses itself");
        return false;
    }
    return true;
}

TOBBIN_REGISTER(EdgeCollider2D) {
    t.field("points", &EdgeCollider2D::points_);
}

void EdgeCollider2D::setPoints(std::vector<glm::vec2> points) {
    points_ = std::move(points);
    refreshShapes();
}

bool EdgeCollider2D::buildShapes(const Affine2& toBody, Shapes& out) const {
    std::vector<glm::vec2> pts;
    for (glm::vec2 p : points_)
        pts.push_back(toBody.apply(p + offset_));
    // The points form an open line, hence false where the closed outlines pass true.
    pts = weldPoints(pts, false);
    if (!std::all_of(pts.begin(), pts.end(), withinReach))
        return false;
    // Counted after welding, so two points that coincide do not make an edge.
    if (pts.size() < 2) {
        warnBadData(fmt::format("an edge needs at least 2 distinct points, it has {}", pts.size()));
        return false;
    }
    // Four points give three segments, and the last point is not joined to the first. Two-sided
    // edges collide from either side, so the order of the points does not matter.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        b2EdgeShape s;
        s.SetTwoSided(toB2(pts[i]), toB2(pts[i + 1]));
        out.edges.push_back(s);
    }
    return true;
}

} // namespace tobbin
