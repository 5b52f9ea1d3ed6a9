#pragma once
// A test scene of one street block: 14 units of pavement (top at y = -2) registered by the block's trigger,
// a camera and a touch manager that touches trigger colliders too.

#include "tests/support/touch_script.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace Quendle::testing {

// A template instance at (x, y), optionally renamed.
inline nlohmann::json at(const std::string& templ, float x, float y, const char* name = nullptr) {
    nlohmann::json j = {{"template", templ}, {"position", {x, y, 0}}};
    if (name)
        j["name"] = name;
    return j;
}

// The scene's objects, the block named "Block" holding `things`.
inline nlohmann::json streetBlock(const nlohmann::json& things) {
    nlohmann::json block = {
        {"name", "Block"},
        {"layer", "Blocks"},
        {"components",
         {{{"type", "NightByBlocks"}},
          {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {14, 32}}, {"offset", {0, 4}}}}},
        {"children",
         {{{"name", "Ground"},
           {"layer", "Grass"},
           {"position", {0, -2.8, 0}},
           {"components", {{{"type", "BoxCollider2D"}, {"size", {14, 1.6}}}}}}}}};
    for (auto& t : things)
        block["children"].push_back(t);
    return {
        {"objects",
         {cameraNode(),
          {{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}, {"triggerTouchable", true}}}}},
          block}}};
}

} // namespace Quendle::testing
