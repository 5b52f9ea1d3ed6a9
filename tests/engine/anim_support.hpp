#pragma once
// Shared set-up of the animator tests: one object with an Animator playing a fixture controller.

#include "engine/anim/animator.hpp"
#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {

class AnimatorTest : public EngineTest {
protected:
    // A root object "Door" (with the given children) whose Animator plays tests/fixtures/anim/<file>.
    Animator& animated(const std::string& file, nlohmann::json children = nlohmann::json::array(),
                       nlohmann::json extraComponents = nlohmann::json::array()) {
        nlohmann::json comps = extraComponents;
        comps.push_back({{"type", "Animator"}, {"controller", controllerPath(file)}});
        loadJson({{"objects", {{{"name", "Door"}, {"components", comps}, {"children", children}}}}});
        object = GameObject::find("Door");
        return *object->getComponent<Animator>();
    }
    static std::string controllerPath(const std::string& file) {
        return (fixtures() / "anim" / file).string();
    }

    GameObject* object = nullptr;
};

} // namespace tobbin::testing
