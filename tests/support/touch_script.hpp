#pragma once
// Scripted touches for tests: events placed at frames counted from the next one (frame 1), and the camera
// the touch tests look through.

#include "engine/core/engine.hpp"
#include "engine/input/input_system.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Quendle::testing {

inline nlohmann::json finger(const char* phase, float x, float y, int id = 0) {
    return {{"finger", id}, {"phase", phase}, {"x", x}, {"y", y}};
}
inline nlohmann::json fingerAtWorld(const char* phase, float wx, float wy) {
    return {{"finger", 0}, {"phase", phase}, {"wx", wx}, {"wy", wy}};
}

// A press at (x, y) moved by dx pixels per frame for `moves` frames, then released.
inline std::vector<std::pair<int, nlohmann::json>> horizontalDrag(float x, float y, float dx, int moves) {
    std::vector<std::pair<int, nlohmann::json>> events{{1, finger("began", x, y)}};
    for (int i = 1; i <= moves; ++i)
        events.push_back({1 + i, finger("moved", x + dx * static_cast<float>(i), y)});
    events.push_back({2 + moves, finger("ended", x + dx * static_cast<float>(moves), y)});
    return events;
}

inline void play(const std::vector<std::pair<int, nlohmann::json>>& events) {
    nlohmann::json list = nlohmann::json::array();
    const double now = tobbin::Engine::current().time().time;
    for (auto& [frame, e] : events) {
        nlohmann::json ev = e;
        ev["t"] = now + (frame - 0.5) / 60.0;
        list.push_back(ev);
    }
    std::string error;
    auto timeline = tobbin::InputTimeline::parse({{"events", list}}, error);
    ASSERT_TRUE(timeline) << error;
    tobbin::InputSystem::instance()->setTimeline(*timeline);
}

// The main camera of the touch tests: 100 pixels per unit on a 1280×720 screen, world origin at the screen
// centre (640, 360).
inline nlohmann::json cameraNode(float z = -20) {
    return {{"name", "Camera"},
            {"tag", "MainCamera"},
            {"position", {0, 0, z}},
            {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}}}}};
}

// The touch dispatcher of the town's scenes: it touches trigger colliders too.
inline nlohmann::json touchNode() {
    return {{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}, {"triggerTouchable", true}}}}};
}

} // namespace Quendle::testing
