// Random touches on the sandbox for thousands of frames (fixed seeds): nothing crashes, no subscription is
// left behind and everything that was held is let go with its physics back.

#include "engine/input/input_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <random>

namespace Quendle::testing {
namespace {

nlohmann::json randomTouches(unsigned seed, int frames) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0, 1280), y(80, 700), step(-60, 60);
    std::uniform_int_distribution<int> pick(0, 99);
    nlohmann::json events = nlohmann::json::array();
    struct Finger {
        bool down = false;
        float x = 0, y = 0;
    } fingers[3];
    for (int f = 1; f < frames; ++f) {
        const double t = (f - 0.5) / 60.0;
        for (int id = 0; id < 3; ++id) {
            Finger& fi = fingers[id];
            int roll = pick(rng);
            nlohmann::json e = {{"t", t}, {"finger", id}};
            if (!fi.down && roll < 4) {
                fi = {true, x(rng), y(rng)};
                e["phase"] = "began";
            } else if (fi.down && roll < 8) {
                fi.down = false;
                e["phase"] = roll < 7 ? "ended" : "cancelled";
            } else if (fi.down && roll < 70) {
                fi.x = std::clamp(fi.x + step(rng), 0.0f, 1280.0f);
                fi.y = std::clamp(fi.y + step(rng), 0.0f, 720.0f);
                e["phase"] = "moved";
            } else {
                continue;
            }
            e["x"] = fi.x;
            e["y"] = fi.y;
            events.push_back(e);
        }
    }
    for (int id = 0; id < 3; ++id)
        if (fingers[id].down)
            events.push_back({{"t", frames / 60.0},
                              {"finger", id},
                              {"phase", "ended"},
                              {"x", fingers[id].x},
                              {"y", fingers[id].y}});
    return {{"events", events}};
}

using Stress = SharedTest;

TEST_F(Stress, RandomTouchesOnTheSandboxLeaveNothingHeld) {
    for (unsigned seed : {1u, 2u, 3u}) {
        restart();
        ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
        std::string error;
        auto timeline = tobbin::InputTimeline::parse(randomTouches(seed, 2000), error);
        ASSERT_TRUE(timeline) << error;
        tobbin::InputSystem::instance()->setTimeline(*timeline);
        frames(2010);
        auto* manager = Tools::TouchEventManager::Instance();
        EXPECT_TRUE(manager->OnRelease.empty()) << "seed " << seed;
        EXPECT_TRUE(manager->OnDrag.empty()) << "seed " << seed;
        for (auto* body : tobbin::FindObjectsOfType<tobbin::Rigidbody2D>())
            EXPECT_TRUE(body->simulated()) << body->gameObject().name() << " seed " << seed;
        EXPECT_FALSE(logs.contains("Exception")) << "seed " << seed;
    }
}

} // namespace
} // namespace Quendle::testing
