#include "engine/physics/physics_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/body2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace tobbin {
namespace {
PhysicsSystem* g_physics = nullptr;

Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

template <class T> void swapRemove(std::vector<T*>& list, std::size_t& index) {
    if (index >= list.size())
        return;
    list[index] = list.back();
    list.pop_back();
    index = SIZE_MAX;
}
} // namespace

// Box2D's hooks: the layer matrix as contact filter, contact begin/end into the tracker, joints destroyed
// with their bodies.
class PhysicsSystem::Callbacks final : public b2ContactFilter,
                                       public b2ContactListener,
                                       public b2DestructionListener {
public:
    explicit Callbacks(PhysicsSystem& s) : system_(s) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return system_.layersCollide(colliderOf(a)->layer_, colliderOf(b)->layer_);
    }
    void BeginContact(b2Contact* c) override { system_.contacts_.begin(*c); }
    void EndContact(b2Contact* c) override { system_.contacts_.end(*c); }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
            j->jointDestroyed();
    }
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsSystem& system_;
};

PhysicsSystem::PhysicsSystem(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      callbacks_(std::make_unique<Callbacks>(*this)) {
    world_->SetContactFilter(callbacks_.get());
    world_->SetContactListener(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    g_physics = this;
}

PhysicsSystem::~PhysicsSystem() {
    if (g_physics == this)
        g_physics = nullptr;
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
}

PhysicsSystem* PhysicsSystem::find() {
    return g_physics;
}

glm::vec2 PhysicsSystem::gravity() const {
    return toGlm(world_->GetGravity());
}
void PhysicsSystem::setGravity(glm::vec2 g) {
    world_->SetGravity(toB2(g));
}

void PhysicsSystem::addBody(Body2D& b) {
    b.index = bodies_.size();
    bodies_.push_back(&b);
}
void PhysicsSystem::removeBody(Body2D& b) {
    std::size_t i = b.index;
    swapRemove(bodies_, b.index);
    if (i < bodies_.size())
        bodies_[i]->index = i;
}
void PhysicsSystem::addCollider(Collider2D& c) {
    c.listIndex_ = colliders_.size();
    colliders_.push_back(&c);
}
void PhysicsSystem::removeCollider(Collider2D& c) {
    std::size_t i = c.listIndex_;
    swapRemove(colliders_, c.listIndex_);
    if (i < colliders_.size())
        colliders_[i]->listIndex_ = i;
}
void PhysicsSystem::addCollider3D(Collider& c) {
    colliders3D_.push_back(&c);
}
void PhysicsSystem::removeCollider3D(Collider& c) {
    std::erase(colliders3D_, &c);
}
void PhysicsSystem::addJoint(Joint2D& j) {
    joints_.push_back(&j);
}
void PhysicsSystem::removeJoint(Joint2D& j) {
    std::erase(joints_, &j);
}

void PhysicsSystem::fixedStep(float dt) {
    ++steps_;
    createPendingJoints();
    followTransforms();
    world_->Step(dt, velocityIterations, positionIterations);
    overlapPass();
    writeTransforms();
    contacts_.settle(steps_);
}

// Bodies whose object moved since the last step (written by a script, or carried by a moving parent) are
// placed where their transform says; colliders whose placement on the body changed are rebuilt.
void PhysicsSystem::followTransforms() {
    for (Body2D* b : bodies_) {
        Transform& t = b->owner->transform();
        if (t.version() != b->seenVersion) {
            b2Vec2 p;
            float angle;
            movedPoseOf(t, b->owner->name(), *b->body, p, angle);
            if (p != b->body->GetPosition() || angle != b->body->GetAngle()) {
                b->body->SetTransform(p, angle);
                if (b->body->GetType() != b2_staticBody)
                    b->body->SetAwake(true);
            }
            b->writtenPosition = p;
            b->writtenAngle = angle;
            b->seenVersion = t.version();
            if (b->rigidbody)
                b->rigidbody->frozenPosition_ = toGlm(p);
        }
        for (std::size_t i = 0; i < b->colliders.size(); ++i) {
            Collider2D* c = b->colliders[i];
            if (c->gameObject().transform().version() != c->seenVersion_)
                c->checkPlacement();
        }
    }
}

// Moved bodies write their pose back to their object (z and any rotation out of the plane are kept).
void PhysicsSystem::writeTransforms() {
    for (Body2D* b : bodies_) {
        if (!b->rigidbody || !b->body->IsAwake() || b->body->GetType() == b2_staticBody)
            continue;
        if (!b->body->GetPosition().IsValid() || !b2IsValid(b->body->GetAngle()) ||
            !b->body->GetLinearVelocity().IsValid() || !b2IsValid(b->body->GetAngularVelocity())) {
            // Forces beyond the float range overflow inside the step: the body goes back to its last pose.
            log::warnf("{}: its motion overflowed; it is put back at rest", b->owner->name());
            b->body->SetTransform(b->writtenPosition, b->writtenAngle);
            b->body->SetLinearVelocity({0, 0});
            b->body->SetAngularVelocity(0);
            continue;
        }
        b->rigidbody->applyConstraints();
        const b2Vec2 p = b->body->GetPosition();
        const float angle = b->body->GetAngle();
        if (p == b->writtenPosition && angle == b->writtenAngle)
            continue;
        Transform& t = b->owner->transform();
        if (p != b->writtenPosition)
            t.setPosition({p.x, p.y, t.position().z});
        if (angle != b->writtenAngle)
            t.setRotation(glm::angleAxis(angle - b->writtenAngle, glm::vec3(0, 0, 1)) * t.rotation());
        b->writtenPosition = p;
        b->writtenAngle = angle;
        b->seenVersion = t.version();
        for (Collider2D* c : b->colliders)
            if (&c->gameObject() == b->owner)
                c->seenVersion_ = b->seenVersion;
    }
}

// Box2D never pairs two non-dynamic bodies, yet triggers must see kinematic and static things inside them:
// every trigger on a non-dynamic body tests the non-dynamic shapes under its bounds. Two colliders without a
// rigid body are scenery and never pair (block-wide triggers laid edge to edge would otherwise meet their
// neighbours and every façade).
void PhysicsSystem::overlapPass() {
    struct Query final : b2QueryCallback {
        PhysicsSystem* system;
        Collider2D* self;
        b2Fixture* fixture;
        bool ReportFixture(b2Fixture* other) override {
            b2Body* ob = other->GetBody();
            Collider2D* oc = colliderOf(other);
            if (oc == self || ob == fixture->GetBody() || ob->GetType() == b2_dynamicBody)
                return true;
            if (!self->body_->rigidbody && !oc->body_->rigidbody)
                return true;
            // A pair of triggers is seen from both sides; test it once.
            if (oc->isTrigger() && oc->instanceId() < self->instanceId())
                return true;
            if (!system->layersCollide(self->layer_, oc->layer_))
                return true;
            if (b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0,
                              fixture->GetBody()->GetTransform(), ob->GetTransform()))
                system->contacts_.markOverlap(*self, *oc, system->steps_);
            return true;
        }
    } query;
    query.system = this;
    for (Collider2D* c : colliders_) {
        if (!c->isTrigger())
            continue;
        b2Body* body = c->body_->body;
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled())
            continue;
        query.self = c;
        for (b2Fixture* f : c->fixtures_) {
            query.fixture = f;
            world_->QueryAABB(&query, f->GetAABB(0));
        }
    }
}

void PhysicsSystem::createPendingJoints() {
    for (std::size_t i = 0; i < joints_.size(); ++i)
        joints_[i]->tryCreate();
}

void PhysicsSystem::dump(nlohmann::json& out) {
    int awake = 0;
    for (Body2D* b : bodies_)
        awake += b->awake() ? 1 : 0;
    out["physics2d"] = {{"bodies", bodies_.size()},
                        {"awakeBodies", awake},
                        {"colliders", colliders_.size()},
                        {"contacts", contacts_.size()},
                        {"step", steps_}};
}

TOBBIN_SYSTEM(PhysicsSystem);

} // namespace tobbin
