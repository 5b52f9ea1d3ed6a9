/*
 * Connects the Rigidbody2D on a joint's object to another one through a Box2D joint. Enabling
 * registers the component with the PhysicsSystem and calls `tryCreate`, which can be repeated
 * until both bodies are in the world and then lets the subclass's `create` build the joint.
 * `pending_` is true from enable to disable, while `joint_` is non-null only while the Box2D joint
 * exists. The b2World owns that joint, so setters store their value first and forward it only when
 * there is a joint to receive it.
 */
#include "engine/physics/joints2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/geometry2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace tobbin {

TOBBIN_REGISTER(Joint2D) {
    t.field("connectedBody", &Joint2D::connectedBody_);
    t.field("anchor", &Joint2D::anchor_);
    t.field("connectedAnchor", &Joint2D::connectedAnchor_);
    t.field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor_);
    t.field("enableCollision", &Joint2D::enableCollision_);
}

Joint2D::~Joint2D() {
    // Without a system there is nothing to unregister from. If the component was already disabled,
    // `OnDisable` returns at once because `pending_` is false.
    if (PhysicsSystem::find())
        OnDisable();
}

void Joint2D::setConnectedBody(Rigidbody2D* body) {
    connectedBody_ = Ref<Rigidbody2D>(body);
    // While disabled, storing the reference is enough; `OnEnable` will use it.
    if (!pending_)
        return;
    // A Box2D joint cannot change its bodies, so it is destroyed and built again. Clearing
    // `warned_` lets a problem with the new body be reported.
    destroyJoint();
    warned_ = false;
    tryCreate();
}

void Joint2D::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || pending_)
        return;
    // Must be set before `tryCreate`, which does nothing while it is false.
    pending_ = true;
    system->addJoint(*this);
    tryCreate();
}

void Joint2D::OnDisable() {
    PhysicsSystem* system = PhysicsSystem::find();
    if (!system || !pending_)
        return;
    destroyJoint();
    system->removeJoint(*this);
    pending_ = false;
}

void Joint2D::destroyJoint() {
    if (!joint_)
        return;
    // Needs a live PhysicsSystem whenever `joint_` is set.
    PhysicsSystem::find()->world().DestroyJoint(joint_);
    joint_ = nullptr;
}

void Joint2D::jointDestroyed() {
    // For a joint that Box2D has already destroyed, so `DestroyJoint` must not be called on it.
    // `pending_` stays set, which lets `tryCreate` build a new one.
    joint_ = nullptr;
}

// Called when enabled and before each step until the joint exists.
void Joint2D::tryCreate() {
    if (joint_ || !pending_)
        return;
    // Warns once although creation is retried; the flag is shared, so a different reason later
    // stays silent too.
    auto skip = [&](const char* why) {
        if (!warned_)
            log::warnf("{} ({}): {}; the joint is skipped", gameObject().path(), type().name, why);
        warned_ = true;
    };
    auto* own = getComponent<Rigidbody2D>();
    if (!own)
        return skip("no Rigidbody2D on the joint's object");
    Rigidbody2D* other = connectedBody_.get();
    if (!other)
        return skip("no connected body");
    if (other == own)
        return skip("the joint is connected to its own body");
    // No warning here, since this can simply resolve itself by a later attempt.
    if (!own->box2dBody() || !other->box2dBody())
        return; // not in the world yet
    joint_ = create(PhysicsSystem::find()->world(), *own->box2dBody(), *other->box2dBody());
    // Stored as a Joint2D address, so it must be cast back to Joint2D and not to a subclass.
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

b2Vec2 Joint2D::anchorA() const {
    // Box2D bodies have no scale, so it is applied here: anchor (0.5, 0) at scale 2 becomes (1,
    // 0).
    const glm::vec3 s = transform().lossyScale();
    return {anchor_.x * s.x, anchor_.y * s.y};
}

b2Vec2 Joint2D::anchorB(const b2Body& a, const b2Body& b) const {
    // Takes the spot on b that lies under a's anchor right now, so the joint starts without a gap.
    // With a at the origin, anchor (1, 0) and an unrotated b at (3, 0), this gives (-2, 0).
    if (autoConfigureConnectedAnchor_)
        return b.GetLocalPoint(a.GetWorldPoint(anchorA()));
    const glm::vec3 s = connectedBody_->transform().lossyScale();
    return {connectedAnchor_.x * s.x, connectedAnchor_.y * s.y};
}

TOBBIN_REGISTER(WheelJoint2D) {
    t.field("useMotor", &WheelJoint2D::useMotor_);
    t.field("motorSpeed", &WheelJoint2D::motorSpeed_);
    t.field("maxMotorTorque", &WheelJoint2D::maxMotorTorque_);
    t.field("suspensionAngle", &WheelJoint2D::suspensionAngle_);
    t.field("frequency", &WheelJoint2D::frequency_);
    t.field("dampingRatio", &WheelJoint2D::dampingRatio_);
}

b2Joint* WheelJoint2D::create(b2World& world, b2Body& a, b2Body& b) {
    b2WheelJointDef def;
    def.bodyA = &a;
    def.bodyB = &b;
    def.collideConnected = enableCollision_;
    def.localAnchorA = anchorA();
    def.localAnchorB = anchorB(a, b);
    const float angle = glm::radians(suspensionAngle_);
    // The angle is a world direction when the joint is made, 90 being straight up; from then on
    // the axis turns with body a.
    def.localAxisA = a.GetLocalVector(b2Vec2(std::cos(angle), std::sin(angle)));
    def.enableMotor = useMotor_;
    def.motorSpeed = glm::radians(motorSpeed_);
    def.maxMotorTorque = maxMotorTorque_;
    // Derives the spring from the masses of both bodies at this moment.
    b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, &a, &b);
    return world.CreateJoint(&def);
}

void WheelJoint2D::setUseMotor(bool on) {
    useMotor_ = on;
    // The cast holds because a WheelJoint2D's `joint_` comes from its own `create`.
    if (joint_)
        static_cast<b2WheelJoint*>(joint_)->EnableMotor(on);
}

void WheelJoint2D::setMotorSpeed(float degreesPerSecond) {
    motorSpeed_ = degreesPerSecond;
    if (joint_)
        static_cast<b2WheelJoint*>(joint_)->SetMotorSpeed(glm::radians(degreesPerSecond));
}

void WheelJoint2D::setMaxMotorTorque(float torque) {
    maxMotorTorque_ = torque;
    if (joint_)
        static_cast<b2WheelJoint*>(joint_)->SetMaxMotorTorque(torque);
}

TOBBIN_REGISTER(DistanceJoint2D) {
    t.field("distance", &DistanceJoint2D::distance_);
    t.field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_);
    t.field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_);
}

b2Joint* DistanceJoint2D::create(b2World& world, b2Body& a, b2Body& b) {
    b2DistanceJointDef def;
    def.bodyA = &a;
    def.bodyB = &b;
    def.collideConnected = enableCollision_;
    def.localAnchorA = anchorA();
    def.localAnchorB = anchorB(a, b);
    // Overwrites `distance_` with the measured gap: anchors at (0, 0) and (3, 4) give 5.
    if (autoConfigureDistance_)
        distance_ = b2Distance(a.GetWorldPoint(def.localAnchorA), b.GetWorldPoint(def.localAnchorB));
    def.length = std::max(distance_, b2_linearSlop);
    // For a length of 5, a rope may range from 0 to 5, while a rod has both limits at 5.
    def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
    def.maxLength = def.length;
    return world.CreateJoint(&def);
}

void DistanceJoint2D::setDistance(float d) {
    distance_ = d;
    // Otherwise the next `create` would measure the gap again and lose the value set here.
    autoConfigureDistance_ = false;
    if (!joint_)
        return;
    auto* j = static_cast<b2DistanceJoint*>(joint_);
    const float len = std::max(d, b2_linearSlop);
    j->SetLength(len);
    j->SetMaxLength(len);
    j->SetMinLength(maxDistanceOnly_ ? 0.0f : len);
}

} // namespace tobbin
