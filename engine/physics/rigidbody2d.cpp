/*
 * Keeps a Box2D body in step with the component's settings: enabling builds it from the stored
 * fields and the transform, disabling destroys it and hands its colliders on. Setters for settings
 * store the value first and pass it to the body when there is one, so a change made while inactive
 * takes effect at the next OnEnable. Velocities live in the body alone: without one, writes are
 * dropped and reads give zero. Mass and frozen axes need steps of their own, which have to be
 * repeated whenever Box2D recomputes the mass or moves the body.
 */
#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_system.hpp"

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

namespace tobbin {
namespace {
// True when the two share any bit, so a combined flag such as FreezePosition (3) would match a set
// holding just FreezePositionX (1). Pass a single bit to ask about one constraint.
bool has(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}
// A velocity, force or torque that is not a finite number would spread through Box2D to everything the
// body touches: it is refused, with a warning the first time for each body and kind of value (a script that
// computes a bad value usually hands it over every frame).
void refuse(const Rigidbody2D& body, const char* what, const std::string& value) {
    log::warnOnce(fmt::format("not-a-number:{}:{}", body.instanceId(), what), [&] {
        return fmt::format("{}: {} of {} is not a number; ignored", body.gameObject().name(), what, value);
    });
}
bool finite(const Rigidbody2D& body, const char* what, glm::vec2 value) {
    if (std::isfinite(value.x) && std::isfinite(value.y))
        return true;
    refuse(body, what, fmt::format("({}, {})", value.x, value.y));
    return false;
}
bool finite(const Rigidbody2D& body, const char* what, float value) {
    if (std::isfinite(value))
        return true;
    refuse(body, what, fmt::format("{}", value));
    return false;
}
} // namespace

// Binds the members themselves, not the setters. frozenPosition_ is left out because OnEnable and
// setConstraints derive it from the body.
TOBBIN_REGISTER(Rigidbody2D) {
    t.field("bodyType", &Rigidbody2D::bodyType_);
    t.field("simulated", &Rigidbody2D::simulated_);
    t.field("useAutoMass", &Rigidbody2D::useAutoMass_);
    t.field("mass", &Rigidbody2D::mass_, {0, kMaxPhysicsValue});
    t.field("gravityScale", &Rigidbody2D::gravityScale_, {-kMaxPhysicsValue, kMaxPhysicsValue});
    t.field("drag", &Rigidbody2D::drag_, {0, kMaxPhysicsValue});
    t.field("angularDrag", &Rigidbody2D::angularDrag_, {0, kMaxPhysicsValue});
    t.field("constraints", &Rigidbody2D::constraints_);
    t.field("continuous", &Rigidbody2D::continuous_);
}

// Covers a component destroyed while it still has a body. The world owns the Box2D body, so
// without a physics system there is nothing left to destroy it through.
Rigidbody2D::~Rigidbody2D() {
    if (body_.body && PhysicsSystem::find())
        OnDisable();
}

b2BodyType Rigidbody2D::box2dType() const {
    switch (bodyType_) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

void Rigidbody2D::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || body_.body)
        return;
    b2BodyDef def;
    def.type = box2dType();
    startPoseOf(transform(), gameObject().name(), def.position, def.angle);
    def.gravityScale = gravityScale_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    // Rotation is the one constraint Box2D can hold itself; frozen axes are left to
    // applyConstraints.
    def.fixedRotation = has(constraints_, RigidbodyConstraints2D::FreezeRotation);
    // A bullet is also swept against other moving bodies, so a fast one does not pass through
    // them, at a higher cost per step.
    def.bullet = continuous_;
    def.enabled = simulated_;
    // Box2D keeps the address of the member body_, so the component must not move in memory while
    // the body lives.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&body_);
    body_.body = system->world().CreateBody(&def);
    body_.owner = &gameObject();
    body_.rigidbody = this;
    body_.writtenPosition = def.position;
    body_.writtenAngle = def.angle;
    body_.seenVersion = transform().version();
    // The anchor for frozen axes: applyConstraints puts the body back here, so it must be set
    // before the first step.
    frozenPosition_ = toGlm(def.position);
    system->addBody(body_);
    applyMass();
    // Colliders here and below that sat on a farther body (or their own static one) move onto this body.
    for (Collider2D* c : gameObject().getComponentsInChildren<Collider2D>())
        if (c->body_ && c->body_ != &body_ && c->nearestRigidbody() == this) {
            // False carries the collider's contacts over to the new body instead of ending them
            // with exit callbacks.
            c->detach(false);
            c->attach();
        }
}

void Rigidbody2D::OnDisable() {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || !body_.body)
        return;
    // Colliders that stay active move to the next body up (or to bodies of their own) with their contacts
    // carried on; the others leave the world with exit callbacks.
    std::vector<Collider2D*> colliders = body_.colliders;
    std::vector<Collider2D*> moving;
    // Runs over a copy of the list, so a detach that edits body_.colliders cannot upset the loop.
    for (Collider2D* c : colliders) {
        if (c->isActiveAndEnabled() && !c->destroyPending()) {
            c->detach(false);
            moving.push_back(c);
        } else {
            c->detach(true);
        }
    }
    // Unregistered while the Box2D body still exists; DestroyBody then frees it along with any
    // fixtures and joints still on it.
    system->removeBody(body_);
    system->world().DestroyBody(body_.body);
    body_.body = nullptr;
    body_.colliders.clear();
    for (Collider2D* c : moving)
        c->attach();
}

// Scales the mass Box2D derives from the shapes to mass_, keeping the centre of mass. If the
// shapes weigh 4 and mass_ is 2, k is 0.5 and the rotational inertia halves too. Resetting first
// makes the ratio start from the shapes, not from an earlier override.
void Rigidbody2D::applyMass() {
    if (!body_.body || useAutoMass_ || bodyType_ != RigidbodyType2D::Dynamic)
        return;
    b2MassData md;
    body_.body->ResetMassData();
    body_.body->GetMassData(&md);
    // Without two positive masses there is no usable ratio; the body keeps what Box2D computed.
    if (md.mass <= 0 || mass_ <= 0)
        return;
    const float k = mass_ / md.mass;
    md.mass = mass_;
    md.I *= k;
    body_.body->SetMassData(&md);
}

// Needs a live body once an axis is frozen. Box2D cannot lock a single axis, so a step may still
// push the body along it; this cancels that speed and puts the coordinate back to the anchor.
void Rigidbody2D::applyConstraints() {
    const bool fx = has(constraints_, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = has(constraints_, RigidbodyConstraints2D::FreezePositionY);
    if (!fx && !fy)
        return;
    b2Vec2 v = body_.body->GetLinearVelocity();
    b2Vec2 p = body_.body->GetPosition();
    if (fx)
        v.x = 0, p.x = frozenPosition_.x;
    if (fy)
        v.y = 0, p.y = frozenPosition_.y;
    body_.body->SetLinearVelocity(v);
    // SetTransform also updates the broad phase for the body's fixtures, so it is skipped when
    // nothing drifted.
    if (p != body_.body->GetPosition())
        body_.body->SetTransform(p, body_.body->GetAngle());
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type == bodyType_)
        return;
    bodyType_ = type;
    if (!body_.body)
        return;
    body_.body->SetType(box2dType());
    // SetType recomputes the mass from the shapes, which discards the override.
    applyMass();
    // Box2D would pair the body anew only at the end of the next step, leaving a step in which a thing
    // inside a trigger seems to have left it (Box2D dropped its contacts, the overlap pass no longer
    // covers it). Pair it now.
    const_cast<b2ContactManager&>(body_.body->GetWorld()->GetContactManager()).FindNewContacts();
}

// False makes a Static body Dynamic as well; the earlier type is not remembered.
void Rigidbody2D::setIsKinematic(bool kinematic) {
    setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated == simulated_)
        return;
    simulated_ = simulated;
    PhysicsSystem* system = PhysicsSystem::find();
    if (!body_.body || !system)
        return;
    // Exits are collected before SetEnabled drops Box2D's contacts and delivered after it, so
    // callbacks find the body already switched off. Delivery stays last because callbacks run
    // other code, and nothing here touches the body afterwards.
    std::vector<ContactTracker::Event> exits;
    if (!simulated)
        for (Collider2D* c : body_.colliders) {
            auto e = system->contacts().takePairsOf(*c);
            exits.insert(exits.end(), e.begin(), e.end());
        }
    body_.body->SetEnabled(simulated);
    system->contacts().deliver(exits);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_.body)
        body_.body->SetGravityScale(scale);
}

// mass_ counts only for a dynamic body without auto mass. Otherwise an existing body reports
// Box2D's figure, which is 0 for kinematic and static ones.
float Rigidbody2D::mass() const {
    if (body_.body && (useAutoMass_ || bodyType_ != RigidbodyType2D::Dynamic))
        return body_.body->GetMass();
    return mass_;
}

void Rigidbody2D::setMass(float mass) {
    mass_ = mass;
    applyMass();
}

void Rigidbody2D::setDrag(float drag) {
    drag_ = drag;
    if (body_.body)
        body_.body->SetLinearDamping(drag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_.body)
        body_.body->SetAngularDamping(drag);
}

void Rigidbody2D::setConstraints(RigidbodyConstraints2D constraints) {
    constraints_ = constraints;
    if (!body_.body)
        return;
    body_.body->SetFixedRotation(has(constraints, RigidbodyConstraints2D::FreezeRotation));
    // Each call anchors the frozen axes anew at the present position, even if the flags are
    // unchanged.
    frozenPosition_ = toGlm(body_.body->GetPosition());
    // SetFixedRotation recomputes the mass when the flag changes, so the override has to be
    // applied again.
    applyMass();
}

bool Rigidbody2D::freezeRotation() const {
    return has(constraints_, RigidbodyConstraints2D::FreezeRotation);
}

// Clears the rotation bit, then sets it if asked, leaving the position bits alone: 3 becomes 7
// with true, and 7 becomes 3 with false.
void Rigidbody2D::setFreezeRotation(bool freeze) {
    int c = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    if (freeze)
        c |= static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    setConstraints(static_cast<RigidbodyConstraints2D>(c));
}

glm::vec2 Rigidbody2D::velocity() const {
    return body_.body ? toGlm(body_.body->GetLinearVelocity()) : glm::vec2(0);
}

void Rigidbody2D::setVelocity(glm::vec2 v) {
    if (body_.body && finite(*this, "a velocity", v))
        body_.body->SetLinearVelocity(toB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_.body ? glm::degrees(body_.body->GetAngularVelocity()) : 0.0f;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (body_.body && finite(*this, "an angular velocity", degreesPerSecond))
        body_.body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

glm::vec2 Rigidbody2D::position() const {
    return body_.body ? toGlm(body_.body->GetPosition()) : glm::vec2(transform().position());
}

float Rigidbody2D::rotation() const {
    // Needed because poseOf fills in both parts of the pose; only the angle is used.
    b2Vec2 p;
    float angle;
    if (body_.body)
        angle = body_.body->GetAngle();
    else
        poseOf(transform(), p, angle);
    return glm::degrees(angle);
}

// An impulse changes the velocity at once, a force acts over the next step. With mass 2 and a
// value of 10, Impulse adds 5 to the speed, while Force adds 0.1 in a step of 0.02 s. The final
// true wakes a sleeping body, which would otherwise ignore the push.
void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (!body_.body || !finite(*this, "a force", force))
        return;
    if (mode == ForceMode2D::Impulse)
        body_.body->ApplyLinearImpulseToCenter(toB2(force), true);
    else
        body_.body->ApplyForceToCenter(toB2(force), true);
}

// The position is a point in world space; a push that misses the centre of mass also turns the
// body.
void Rigidbody2D::AddForceAtPosition(glm::vec2 force, glm::vec2 position, ForceMode2D mode) {
    if (!body_.body || !finite(*this, "a force", force) || !finite(*this, "a force position", position))
        return;
    if (mode == ForceMode2D::Impulse)
        body_.body->ApplyLinearImpulse(toB2(force), toB2(position), true);
    else
        body_.body->ApplyForce(toB2(force), toB2(position), true);
}

// The torque goes to Box2D unconverted, unlike angles and angular velocities, which are in degrees
// here.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_.body || !finite(*this, "a torque", torque))
        return;
    if (mode == ForceMode2D::Impulse)
        body_.body->ApplyAngularImpulse(torque, true);
    else
        body_.body->ApplyTorque(torque, true);
}

void Rigidbody2D::WakeUp() {
    if (body_.body)
        body_.body->SetAwake(true);
}
// Putting a body to sleep also zeroes its velocities and pending forces in Box2D, so WakeUp does
// not resume the old motion.
void Rigidbody2D::Sleep() {
    if (body_.body)
        body_.body->SetAwake(false);
}

int Rigidbody2D::contactCount() const {
    int n = 0;
    for (Collider2D* c : body_.colliders)
        n += c->contactCount();
    return n;
}

void Rigidbody2D::dumpState(nlohmann::json& out) const {
    const glm::vec2 v = velocity();
    out["velocity"] = {v.x, v.y};
    out["angularVelocity"] = angularVelocity();
    out["awake"] = isAwake();
    out["contacts"] = contactCount();
}

} // namespace tobbin
