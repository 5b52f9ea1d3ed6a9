#pragma once
// 2D joints between the Rigidbody2D on the joint's object and a connected Rigidbody2D. Anchors are in the
// local coordinates of each body's object. A joint waits until both bodies are in the world; one without a
// connected body (or without a Rigidbody2D of its own) is reported and skipped.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <box2d/box2d.h>
#include <glm/glm.hpp>

namespace tobbin {

class Rigidbody2D;

class Joint2D : public Component {
    TOBBIN_TYPE(Joint2D, Component)

public:
    ~Joint2D() override;

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody2D* body);
    bool isConnected() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual b2Joint* create(b2World& world, b2Body& a, b2Body& b) = 0;
    // Local anchors scaled by the objects' world scale.
    b2Vec2 anchorA() const;
    b2Vec2 anchorB(const b2Body& a, const b2Body& b) const;

    Ref<Rigidbody2D> connectedBody_;
    glm::vec2 anchor_{0.0f};
    glm::vec2 connectedAnchor_{0.0f};
    // Places the connected anchor where the joint's anchor is when the joint is made (on by default, except
    // for distance joints, where it would make the distance zero).
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    b2Joint* joint_ = nullptr;

private:
    friend class PhysicsSystem;
    void tryCreate();
    void jointDestroyed();
    void destroyJoint();
    bool pending_ = false;
    bool warned_ = false;
};

// A wheel on a spring along an axis, with a motor that can be switched on and off.
class WheelJoint2D final : public Joint2D {
    TOBBIN_TYPE(WheelJoint2D, Joint2D)

public:
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    // Degrees per second.
    float motorSpeed() const { return motorSpeed_; }
    void setMotorSpeed(float degreesPerSecond);
    float maxMotorTorque() const { return maxMotorTorque_; }
    void setMaxMotorTorque(float torque);

protected:
    b2Joint* create(b2World& world, b2Body& a, b2Body& b) override;

private:
    bool useMotor_ = false;
    float motorSpeed_ = 0;
    float maxMotorTorque_ = 10000;
    float suspensionAngle_ = 90; // degrees, world direction the wheel moves along
    float frequency_ = 2;        // spring, Hz
    float dampingRatio_ = 0.7f;
};

// Keeps the anchors at a distance (or at most at that distance).
class DistanceJoint2D final : public Joint2D {
    TOBBIN_TYPE(DistanceJoint2D, Joint2D)

public:
    DistanceJoint2D() { autoConfigureConnectedAnchor_ = false; }
    float distance() const { return distance_; }
    void setDistance(float d);

protected:
    b2Joint* create(b2World& world, b2Body& a, b2Body& b) override;

private:
    float distance_ = 1;
    bool autoConfigureDistance_ = true;
    bool maxDistanceOnly_ = false;
};

} // namespace tobbin
