#pragma once
// One Box2D body and the object whose transform it follows: the body of a Rigidbody2D, or the static body
// of a collider that has no rigid body above it. Shared by the physics components and PhysicsSystem.

#include <box2d/box2d.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tobbin {

class Collider2D;
class GameObject;
class Rigidbody2D;

// Largest magnitude a physics field (mass, drag, friction, …) may have; larger ones are clamped at load.
inline constexpr double kMaxPhysicsValue = 1e6;

struct Body2D {
    b2Body* body = nullptr;
    GameObject* owner = nullptr;
    Rigidbody2D* rigidbody = nullptr; // null for a collider's own static body
    std::vector<Collider2D*> colliders;
    // The owner's transform version when body and transform last agreed; a different version means the
    // transform was written (or a parent moved) and the body must follow.
    std::uint64_t seenVersion = 0;
    b2Vec2 writtenPosition{0, 0};
    float writtenAngle = 0;
    std::size_t index = SIZE_MAX; // position in PhysicsSystem's body list

    bool awake() const { return body && body->IsAwake(); }
};

} // namespace tobbin
