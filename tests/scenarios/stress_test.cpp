// Random touches for thousands of frames (fixed seeds), on the sandbox and on the town reached from the
// menu: nothing crashes, no subscription is left behind, everything that was held is let go with its
// physics back, and nothing a child can touch leaves the world. The touches include coordinates far off
// the screen (up to the float range), a finger that stays down for most of the run, and the mouse acting
// with the same pointer id as finger 0.

#include "engine/input/input_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <random>

namespace Quendle::testing {
namespace {

// Pointers 0-2 are fingers that come and go, 3 is a finger held from `start` to the end, 4 is the mouse.
nlohmann::json randomTouches(unsigned seed, int frames, double start = 0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0, 1280), y(80, 700), step(-60, 60);
    std::uniform_int_distribution<int> pick(0, 99), farPick(0, 5);
    const float far[] = {-3e38f, 3e38f, -1e30f, 1e30f, -1e7f, 1e7f};
    nlohmann::json events = nlohmann::json::array();
    struct Pointer {
        bool down = false;
        float x = 0, y = 0;
    } pointers[5];
    auto event = [&](double t, int id, const char* phase) {
        nlohmann::json e = {{"t", t}, {id == 4 ? "mouse" : "finger", id == 4 ? 0 : id}, {"phase", phase}};
        e["x"] = pointers[id].x;
        e["y"] = pointers[id].y;
        events.push_back(e);
    };
    for (int f = 1; f < frames; ++f) {
        const double t = start + (f - 0.5) / 60.0;
        for (int id = 0; id < 5; ++id) {
            Pointer& p = pointers[id];
            const int roll = pick(rng);
            const bool keeps = id == 3; // lifts only at the end
            if (!p.down && roll < (keeps ? 50 : 4)) {
                p = {true, x(rng), y(rng)};
                event(t, id, "began");
            } else if (p.down && !keeps && roll < 8 && id != 4) {
                p.down = false;
                event(t, id, roll < 7 ? "ended" : "cancelled");
            } else if (p.down && id == 4 && roll < 8) {
                p.down = false;
                event(t, id, "ended");
            } else if (p.down && roll < 70) {
                if (roll < 3) { // a jump far off the screen
                    (roll < 2 ? p.x : p.y) = far[farPick(rng)];
                } else {
                    p.x = std::clamp(p.x + step(rng), 0.0f, 1280.0f);
                    p.y = std::clamp(p.y + step(rng), 0.0f, 720.0f);
                }
                event(t, id, "moved");
            }
        }
    }
    for (int id = 0; id < 5; ++id)
        if (pointers[id].down)
            event(start + frames / 60.0, id, "ended");
    return {{"events", events}};
}

class Stress : public SharedTest {
protected:
    void play(const nlohmann::json& touches) {
        std::string error;
        auto timeline = tobbin::InputTimeline::parse(touches, error);
        ASSERT_TRUE(timeline) << error;
        tobbin::InputSystem::instance()->setTimeline(*timeline);
    }
    // Nothing held, every body simulated, and every free body where `kept` says it should be.
    template <class Kept> void expectSettled(const std::string& run, Kept kept) {
        auto* manager = Tools::TouchEventManager::Instance();
        EXPECT_TRUE(manager->OnRelease.empty()) << run;
        EXPECT_TRUE(manager->OnDrag.empty()) << run;
        for (auto* body : tobbin::FindObjectsOfType<tobbin::Rigidbody2D>()) {
            const glm::vec3 p = body->transform().position();
            EXPECT_TRUE(body->simulated()) << body->gameObject().name() << " " << run;
            EXPECT_TRUE(kept(p)) << body->gameObject().name() << " at " << p.x << ", " << p.y << " " << run;
        }
        EXPECT_FALSE(logs.contains("Exception")) << run;
    }
};

TEST_F(Stress, RandomTouchesOnTheSandboxLeaveNothingHeldOrLost) {
    for (unsigned seed : {1u, 2u, 3u}) {
        restart();
        ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
        play(randomTouches(seed, 2000));
        frames(2010 + 300); // then time to fall back into the view
        tobbin::Camera* camera = tobbin::Camera::main();
        const float halfW = camera->orthographicSize * camera->aspect(), halfH = camera->orthographicSize;
        expectSettled("seed " + std::to_string(seed), [&](glm::vec3 p) {
            return p.x > -halfW - 1 && p.x < halfW + 1 && p.y > -halfH - 1 && p.y < halfH + 2;
        });
    }
}

TEST_F(Stress, RandomTouchesOnTheTownReachedFromTheMenuLeaveNothingHeld) {
    ASSERT_NE(engine->scenes().loadScene("Menu"), nullptr);
    nlohmann::json touches = randomTouches(7, 1500, 6.0);
    touches["events"].insert(touches["events"].begin(),
                             {{{"t", 0.5}, {"finger", 0}, {"phase", "began"}, {"wx", 0}, {"wy", -0.9}},
                              {{"t", 0.6}, {"finger", 0}, {"phase", "ended"}, {"wx", 0}, {"wy", -0.9}}});
    play(touches);
    frames(360 + 1510);
    EXPECT_NE(engine->scenes().sceneByName("Scene1"), nullptr);
    expectSettled("town", [](glm::vec3 p) { return std::isfinite(p.x) && p.y > -50 && p.y < 1000; });
}

} // namespace
} // namespace Quendle::testing
