#pragma once
// Helpers shared by the physics tests: scene nodes with bodies and colliders, and a component that
// records the physics callbacks it receives.

#include "engine/core/reflection.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "tests/support/engine_fixture.hpp"

#include <string>
#include <vector>

namespace tobbin::testing {

// Records "CollisionEnter Other", "TriggerExit Other", … in arrival order.
class PhysicsProbe : public Component {
    TOBBIN_TYPE(PhysicsProbe, Component)
public:
    std::vector<std::string> events;
    Collision2D lastCollision;
    int count(const std::string& prefix) const {
        int n = 0;
        for (auto& e : events)
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void OnCollisionEnter2D(const Collision2D& c) override { note("CollisionEnter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { note("CollisionStay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { note("CollisionExit", c); }
    void OnTriggerEnter2D(Collider2D& c) override {
        events.push_back("TriggerEnter " + c.gameObject().name());
    }
    void OnTriggerStay2D(Collider2D& c) override { events.push_back("TriggerStay " + c.gameObject().name()); }
    void OnTriggerExit2D(Collider2D& c) override { events.push_back("TriggerExit " + c.gameObject().name()); }

private:
    void note(const char* what, const Collision2D& c) {
        lastCollision = c;
        events.push_back(std::string(what) + " " + (c.gameObject() ? c.gameObject()->name() : "?"));
    }
};

// "dynamic", "kinematic" or "static" (a collider without a rigid body); a box collider of `size`.
inline nlohmann::json bodyNode(const std::string& name, const std::string& kind, bool trigger,
                               glm::vec3 position = {0, 0, 0}, glm::vec2 size = {1, 1}) {
    nlohmann::json comps = nlohmann::json::array();
    if (kind == "dynamic")
        comps.push_back({{"type", "Rigidbody2D"}});
    if (kind == "kinematic")
        comps.push_back({{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}});
    comps.push_back({{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}, {"isTrigger", trigger}});
    comps.push_back({{"type", "PhysicsProbe"}});
    return {{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", comps}};
}

inline nlohmann::json sceneOf(std::vector<nlohmann::json> objects) {
    return {{"objects", objects}};
}

class PhysicsTest : public EngineTest {
protected:
    GameObject& object(const std::string& name) {
        GameObject* g = GameObject::find(name);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }
    PhysicsProbe& probe(const std::string& name) { return *object(name).getComponent<PhysicsProbe>(); }
    Rigidbody2D& body(const std::string& name) { return *object(name).getComponent<Rigidbody2D>(); }
    Collider2D& collider(const std::string& name) { return *object(name).getComponent<Collider2D>(); }
};

} // namespace tobbin::testing
