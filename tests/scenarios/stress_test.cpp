// Random touches for thousands of frames (fixed seeds), on the sandbox and on the town reached from the
// menu: nothing crashes, no subscription is left behind, everything that was held is let go with its
// physics back, and nothing a child can touch leaves the world. The touches include coordinates far off
// the screen (up to the float range), a finger that stays down for most of the run, and the mouse acting
// with the same pointer id as finger 0. Each run has its own window shape: phone and tablet shapes both
// ways up, square, ultra-wide and tiny windows. TOBBIN_STRESS_FRAMES and TOBBIN_STRESS_SEED lengthen the
// runs and change their seeds (tools/fuzz storm runs them for as long as asked).

#include "engine/input/input_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <cstdlib>
#include <random>

namespace Quendle::testing {
namespace {

struct Window {
    int width, height;
};
// 16:9, 4:3, 21:9, a portrait phone, square, 4:1 and a tiny window.
const Window kWindows[] = {{1280, 720}, {320, 240},  {1120, 480}, {360, 800},
                           {800, 800},  {1600, 400}, {64, 48}};

int fromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}
const int kFrames = fromEnvironment("TOBBIN_STRESS_FRAMES", 1500);
const unsigned kSeed = static_cast<unsigned>(fromEnvironment("TOBBIN_STRESS_SEED", 0));

// Pointers 0-2 are fingers that come and go, 3 is a finger held from `start` to the end, 4 is the mouse.
nlohmann::json randomTouches(unsigned seed, int frames, Window window, double start = 0) {
    std::mt19937 rng(seed);
    const float w = static_cast<float>(window.width), h = static_cast<float>(window.height);
    std::uniform_real_distribution<float> x(0, w), y(h / 9, h * 35 / 36), step(-h / 12, h / 12);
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
                    p.x = std::clamp(p.x + step(rng), 0.0f, w);
                    p.y = std::clamp(p.y + step(rng), 0.0f, h);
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
    void restartAt(Window window) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.width = window.width;
        cfg.height = window.height;
        restart(cfg);
    }
    static std::string name(unsigned seed, Window window) {
        return "seed " + std::to_string(seed) + " at " + std::to_string(window.width) + "x" +
               std::to_string(window.height);
    }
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
    for (unsigned i = 0; i < std::size(kWindows); ++i) {
        const Window window = kWindows[i];
        const unsigned seed = kSeed + i + 1;
        restartAt(window);
        ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
        play(randomTouches(seed, kFrames, window));
        frames(kFrames + 10 + 300); // then time to fall back into the view
        tobbin::Camera* camera = tobbin::Camera::main();
        const float halfW = camera->orthographicSize * camera->aspect(), halfH = camera->orthographicSize;
        expectSettled(name(seed, window), [&](glm::vec3 p) {
            return p.x > -halfW - 1 && p.x < halfW + 1 && p.y > -halfH - 1 && p.y < halfH + 2;
        });
    }
}

TEST_F(Stress, RandomTouchesOnTheTownReachedFromTheMenuLeaveNothingHeld) {
    const int townFrames = kFrames * 2 / 3;
    for (unsigned i : {0u, 2u, 3u, 5u}) {
        const Window window = kWindows[i];
        const unsigned seed = kSeed + 7 + i;
        restartAt(window);
        ASSERT_NE(engine->scenes().loadScene("Menu"), nullptr);
        nlohmann::json touches = randomTouches(seed, townFrames, window, 6.0);
        touches["events"].insert(touches["events"].begin(),
                                 {{{"t", 0.5}, {"finger", 0}, {"phase", "began"}, {"wx", 0}, {"wy", -0.9}},
                                  {{"t", 0.6}, {"finger", 0}, {"phase", "ended"}, {"wx", 0}, {"wy", -0.9}}});
        play(touches);
        frames(360 + townFrames + 10);
        EXPECT_NE(engine->scenes().sceneByName("Scene1"), nullptr) << name(seed, window);
        expectSettled(name(seed, window),
                      [](glm::vec3 p) { return std::isfinite(p.x) && p.y > -50 && p.y < 1000; });
    }
}

} // namespace
} // namespace Quendle::testing
