#pragma once
// Scene pieces of the game tests: template instances, a pavement, a carry by touch, and a scene of one street
// block (14 units of pavement registered by the block's trigger, a camera and a touch manager that touches
// trigger colliders too).

#include "tests/support/touch_script.hpp"

#include <cmath>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Quendle::testing {

// A template instance at (x, y), optionally renamed; a name without a folder is a character's or thing's
// ("Lapin" is "characters/Lapin").
inline nlohmann::json at(const std::string& templ, float x, float y, const char* name = nullptr) {
    const std::string path = templ.find('/') == std::string::npos ? "characters/" + templ : templ;
    nlohmann::json j = {{"template", path}, {"position", {x, y, 0}}};
    if (name)
        j["name"] = name;
    return j;
}

// A pavement whose top is at y = -2 (a character standing on it has its pivot at about -1.45).
inline nlohmann::json ground(float x, float width, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json g = {{"name", "Ground"},
                        {"layer", "Grass"},
                        {"position", {x, -2.8, 0}},
                        {"components", {{{"type", "BoxCollider2D"}, {"size", {width, 1.6}}}}}};
    g.update(extra);
    return g;
}

// A press on a thing at p that moves it to (x, y) easing in over kCarrySteps frames, so that it is let go
// there without a throw.
constexpr int kCarrySteps = 12;
inline std::vector<std::pair<int, nlohmann::json>> carryTo(const glm::vec3& p, float x, float y) {
    std::vector<std::pair<int, nlohmann::json>> events{{1, fingerAtWorld("began", p.x, p.y)}};
    for (int k = 1; k <= kCarrySteps; ++k) {
        const float t = 1 - std::pow(1 - static_cast<float>(k) / kCarrySteps, 3.0f);
        events.push_back({1 + k, fingerAtWorld("moved", p.x + (x - p.x) * t, p.y + (y - p.y) * t)});
    }
    events.push_back({2 + kCarrySteps, fingerAtWorld("ended", x, y)});
    return events;
}

// The scene's objects, the block named "Block" holding `things`.
inline nlohmann::json streetBlock(const nlohmann::json& things) {
    nlohmann::json block = {
        {"name", "Block"},
        {"layer", "Blocks"},
        {"components",
         {{{"type", "NightByBlocks"}},
          {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {14, 32}}, {"offset", {0, 4}}}}},
        {"children", nlohmann::json::array({ground(0, 14)})}};
    for (auto& t : things)
        block["children"].push_back(t);
    return {{"objects", {cameraNode(), touchNode(), block}}};
}

} // namespace Quendle::testing
