#pragma once
// 2D colliders. A collider's shapes go on the body of the nearest Rigidbody2D on its object or above it;
// a collider without one gets a static body of its own that follows its transform. Tag and physics layer
// are the owning object's. Shapes are sized by the object's world scale.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/geometry2d.hpp"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace tobbin {

struct Body2D;
class Rigidbody2D;

// An axis-aligned box in world units.
struct Bounds2D {
    glm::vec2 center{0.0f};
    glm::vec2 extents{0.0f}; // half size
    glm::vec2 size() const { return extents * 2.0f; }
    glm::vec2 min() const { return center - extents; }
    glm::vec2 max() const { return center + extents; }
};

struct ContactPoint2D {
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f}; // from the other collider towards the receiving one
    float separation = 0;
};

// What OnCollisionEnter2D/Stay2D/Exit2D receive. Seen from the receiving object: `collider` and
// `rigidbody` are the other side's, `otherCollider` and `otherRigidbody` the receiver's own.
struct Collision2D {
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;
    Ref<Rigidbody2D> otherRigidbody;
    // Velocity of the other body relative to the receiver's (at the first contact for an enter).
    glm::vec2 relativeVelocity{0.0f};
    int contactCount = 0; // 0 for exits
    std::array<ContactPoint2D, 2> contacts{};

    GameObject* gameObject() const; // the other object (null if it is gone)
    const ContactPoint2D* firstContact() const { return contactCount > 0 ? &contacts[0] : nullptr; }
};

class Collider2D : public Component {
    TOBBIN_TYPE(Collider2D, Component)

public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    glm::vec2 offset() const { return offset_; }
    void setOffset(glm::vec2 offset);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The rigid body the shapes are on (null for a collider with its own static body, or when inactive).
    Rigidbody2D* attachedRigidbody() const;
    // World bounds of the shapes (zero when the collider is not in the world).
    Bounds2D bounds() const;
    bool OverlapPoint(glm::vec2 point) const;
    // Whether the collider currently has shapes in the world (active, enabled, valid data).
    bool inWorld() const { return !fixtures_.empty(); }
    // Contacts and trigger overlaps it currently takes part in.
    int contactCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnTransformParentChanged() override;
    void dumpState(nlohmann::json& out) const override;

protected:
    // Appends the shapes in body coordinates (`toBody` maps the object's local coordinates there).
    // Returns false after logging a warning when the collider's data is unusable.
    struct Shapes {
        std::vector<b2PolygonShape> polygons;
        std::vector<b2CircleShape> circles;
        std::vector<b2EdgeShape> edges;
    };
    virtual bool buildShapes(const Affine2& toBody, Shapes& out) const = 0;
    // Rebuilds the shapes after a shape field changed.
    void refreshShapes();
    void warnBadData(const std::string& what) const;

    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;

private:
    friend class PhysicsSystem;
    friend class ContactTracker;
    friend class Rigidbody2D;
    friend struct Physics2DQueries;

    Rigidbody2D* nearestRigidbody() const;
    // Puts the shapes on the right body (creating this collider's static body when there is no rigid body).
    void attach();
    // Removes the shapes; with endContacts the contacts it had end now with exit callbacks.
    void detach(bool endContacts);
    void createFixtures();
    void destroyFixtures();
    // Called by the physics step when the object's transform changed: rebuilds when the shapes' placement
    // on the body changed (scale, or a child collider moved on its body).
    void checkPlacement();
    void wakeTouching();

    Body2D* body_ = nullptr;
    std::unique_ptr<Body2D> ownBody_;
    std::vector<b2Fixture*> fixtures_;
    Affine2 placement_;
    std::uint64_t seenVersion_ = 0;
    int layer_ = 0;
    std::size_t listIndex_ = SIZE_MAX;
    mutable bool warned_ = false;
};

class BoxCollider2D final : public Collider2D {
    TOBBIN_TYPE(BoxCollider2D, Collider2D)

public:
    glm::vec2 size() const { return size_; }
    void setSize(glm::vec2 size);

protected:
    bool buildShapes(const Affine2& toBody, Shapes& out) const override;

private:
    glm::vec2 size_{1.0f};
};

class CircleCollider2D final : public Collider2D {
    TOBBIN_TYPE(CircleCollider2D, Collider2D)

public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    bool buildShapes(const Affine2& toBody, Shapes& out) const override;

private:
    float radius_ = 0.5f;
};

// A closed outline (convex or not; concave outlines are split into triangles).
class PolygonCollider2D final : public Collider2D {
    TOBBIN_TYPE(PolygonCollider2D, Collider2D)

public:
    const std::vector<glm::vec2>& points() const { return points_; }
    void setPoints(std::vector<glm::vec2> points);

protected:
    bool buildShapes(const Affine2& toBody, Shapes& out) const override;

private:
    std::vector<glm::vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open chain of segments, solid from both sides.
class EdgeCollider2D final : public Collider2D {
    TOBBIN_TYPE(EdgeCollider2D, Collider2D)

public:
    const std::vector<glm::vec2>& points() const { return points_; }
    void setPoints(std::vector<glm::vec2> points);

protected:
    bool buildShapes(const Affine2& toBody, Shapes& out) const override;

private:
    std::vector<glm::vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace tobbin
