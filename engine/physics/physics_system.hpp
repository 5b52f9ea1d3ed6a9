#pragma once
// PhysicsSystem: the 2D world of the running engine, stepped in the fixed step of the frame loop.
//
// Each fixed step: bodies follow transforms that were written since the last step (teleport), the world
// steps, transforms follow the moved bodies, then contact and trigger callbacks are delivered. Layers and
// the collision matrix come from the project settings (32 layers, applied by a contact filter).

#include "engine/core/engine.hpp"
#include "engine/physics/contacts.hpp"

#include <box2d/box2d.h>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace tobbin {

struct Body2D;
class Collider;
class Collider2D;
class Joint2D;

class PhysicsSystem final : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    // The running engine's physics, or null (a bare engine has none).
    static PhysicsSystem* find();

    b2World& world() { return *world_; }
    glm::vec2 gravity() const;
    void setGravity(glm::vec2 g);

    // Query settings: whether queries report triggers, whether ray casts report colliders that contain
    // their origin (at distance 0), and whether 3D ray casts hit the inside of colliders (back faces).
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    bool queriesHitBackfaces = false;
    int velocityIterations = 8;
    int positionIterations = 3;

    void fixedStep(float dt) override;
    void dump(nlohmann::json& out) override;

    bool layersCollide(int a, int b) const { return engine_.project().layersCollide(a, b); }
    ContactTracker& contacts() { return contacts_; }
    // Colliders with shapes in the world.
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    const std::vector<Collider*>& colliders3D() const { return colliders3D_; }
    std::uint64_t stepCount() const { return steps_; }

    // Bookkeeping for the physics components.
    void addBody(Body2D& b);
    void removeBody(Body2D& b);
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void addCollider3D(Collider& c);
    void removeCollider3D(Collider& c);
    void addJoint(Joint2D& j);
    void removeJoint(Joint2D& j);

private:
    class Callbacks;
    void followTransforms();
    void writeTransforms();
    void overlapPass();
    void createPendingJoints();

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Callbacks> callbacks_;
    ContactTracker contacts_;
    std::vector<Body2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider*> colliders3D_;
    std::vector<Joint2D*> joints_;
    std::uint64_t steps_ = 0;
};

} // namespace tobbin
