#pragma once
// A small street for the characters on the real templates: a pavement, a camera and the touch dispatcher.

#include "engine/core/scene.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <nlohmann/json.hpp>

namespace Quendle::testing {

using namespace Tobbinvale;
using tobbin::GameObject;

class Characters : public SharedTest {
public:
    void scene(nlohmann::json objects) {
        objects.push_back(cameraNode());
        objects.push_back(touchNode());
        loadJson({{"objects", objects}});
        frames(1);
    }
    // Adds things by template, keeping their names.
    void add(nlohmann::json objects) { loadJson({{"objects", objects}}, "More" + std::to_string(++added_)); }
    static CharacterAnimationManager& character(const char* name) {
        return *GameObject::find(name)->getComponent<CharacterAnimationManager>();
    }
    static tobbin::Animator& anim(const char* name) { return *character(name).animator; }
    static std::string state(const char* name) {
        return std::string(anim(name).currentStateInfo(0).shortName);
    }
    static glm::vec3 where(const char* name) { return GameObject::find(name)->transform().position(); }

private:
    int added_ = 0;
};

} // namespace Quendle::testing
