#pragma once
// Rigidbody2D: puts its object (and the colliders on it and below it) under 2D physics. Writing the
// object's transform teleports the body; a body under a moving parent follows it. Angles are in degrees.

#include "engine/core/codecs.hpp"
#include "engine/core/component.hpp"
#include "engine/physics/body2d.hpp"

#include <glm/glm.hpp>

namespace tobbin {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyConstraints2D {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
    TOBBIN_TYPE(Rigidbody2D, Component)

public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // true: kinematic; false: dynamic.
    void setIsKinematic(bool kinematic);

    // An unsimulated body takes no part in physics: no gravity, contacts, triggers or queries. Switching it
    // off ends its contacts (exit callbacks); switching it on begins them again.
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const;
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints2D constraints);
    bool freezeRotation() const;
    void setFreezeRotation(bool freeze);

    glm::vec2 velocity() const;
    void setVelocity(glm::vec2 velocity);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    glm::vec2 position() const;
    float rotation() const;

    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(glm::vec2 force, glm::vec2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    bool isAwake() const { return body_.awake(); }
    void WakeUp();
    void Sleep();

    // Contacts and trigger overlaps of its colliders.
    int contactCount() const;
    // The Box2D body while the component is active (joints use it).
    b2Body* box2dBody() const { return body_.body; }

    void OnEnable() override;
    void OnDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class Collider2D;
    friend class PhysicsSystem;
    b2BodyType box2dType() const;
    // Box2D gives bodies the mass of their shapes' area; the body's mass is set instead unless useAutoMass.
    void applyMass();
    // Position constraints, applied after each step.
    void applyConstraints();

    Body2D body_;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    bool useAutoMass_ = false;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool continuous_ = false;
    glm::vec2 frozenPosition_{0.0f};
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::RigidbodyType2D, {"Dynamic", tobbin::RigidbodyType2D::Dynamic},
            {"Kinematic", tobbin::RigidbodyType2D::Kinematic}, {"Static", tobbin::RigidbodyType2D::Static})
TOBBIN_ENUM(tobbin::RigidbodyConstraints2D, {"None", tobbin::RigidbodyConstraints2D::None},
            {"FreezePositionX", tobbin::RigidbodyConstraints2D::FreezePositionX},
            {"FreezePositionY", tobbin::RigidbodyConstraints2D::FreezePositionY},
            {"FreezePosition", tobbin::RigidbodyConstraints2D::FreezePosition},
            {"FreezeRotation", tobbin::RigidbodyConstraints2D::FreezeRotation},
            {"FreezeAll", tobbin::RigidbodyConstraints2D::FreezeAll})
