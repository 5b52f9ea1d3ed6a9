#include "engine/render/camera.hpp"
#include "game/flow/scroller2.hpp"
#include "game/workshops/mini_game_data.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::Scroller2;

// Camera at the origin, 1280×720 screen, orthographic size 3.6 (100 pixels per unit).
class Scrolling : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        build();
    }
    void build(int width = 1280, int height = 720) {
        if (width != 1280 || height != 720) {
            tobbin::EngineConfig cfg = defaultConfig();
            cfg.width = width;
            cfg.height = height;
            restart(cfg);
        }
        loadJson({{"objects",
                   {{{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}}}}},
                    {{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}}}}},
                    {{"name", "Town"}, {"components", {{{"type", "Scroller2"}}}}}}}});
        frames(1);
    }
    Scroller2& scroller() { return *GameObject::find("Town")->getComponent<Scroller2>(); }
    float cameraX() { return tobbin::Camera::main()->transform().position().x; }
};

TEST_F(Scrolling, MomentumFromADragStep) {
    struct Case {
        float my_t, diff, expected;
    };
    const Case cases[] = {
        {0, 0.05f, 0.25f},     // small steps are lifted by 0.2
        {0, -0.05f, -0.025f},  // a reversal starts at a tenth (zero counts as positive)
        {3, -1, -0.1f},        // a short reverse drag replaces the momentum
        {-1, 3, 2},            // a long one adds to it
        {4.9f, 0.5f, 5.4f},    // momentum grows while below 5
        {5, 0.5f, 5},          // and then no more
        {-5.5f, -0.3f, -5.5f}, // on either side
        {0.5f, 0.1f, 0.8f},    // same direction adds
    };
    for (const Case& c : cases) {
        scroller().my_t = c.my_t;
        scroller().ChangeCameraPosX(c.diff);
        EXPECT_NEAR(scroller().my_t, c.expected, 1e-5f) << "my_t " << c.my_t << " diff " << c.diff;
    }
}

TEST_F(Scrolling, InertiaCarriesTheCameraWithoutOvershoot) {
    struct Case {
        float vMAX, my_t, step;
    };
    const Case cases[] = {
        {12, 20, 0.2f},     // top speed beyond 10 units
        {12, -20, -0.2f},   // both ways
        {12, 5, 0.1f},      // slower as the distance shrinks
        {12, 0.004f, 0},    // below 0.005 nothing moves
        {100, 50, 0.5f},    // a step is at most half a unit
        {1000, 0.1f, 0.1f}, // the last step lands exactly
    };
    for (const Case& c : cases) {
        scroller().vMAX = c.vMAX;
        scroller().my_t = c.my_t;
        const float before = cameraX();
        frames(1);
        EXPECT_NEAR(cameraX() - before, c.step, 1e-4f) << "vMAX " << c.vMAX << " my_t " << c.my_t;
        EXPECT_NEAR(scroller().my_t, c.my_t - c.step, 1e-4f);
    }
}

TEST_F(Scrolling, DragsPanOnlyBeyondTheDeadZoneAndWithNothingHeld) {
    struct Case {
        const char* what;
        float dx; // pixels per frame, for 30 frames
        bool holding;
        int direction; // of the camera's movement
    };
    const Case cases[] = {
        {"finger to the left", -12, false, +1},
        {"finger to the right", 12, false, -1},
        {"inside the dead zone (60 pixels)", -2, false, 0},
        {"while an object is held", -12, true, 0},
    };
    for (const Case& c : cases) {
        restart();
        build();
        auto* touch = Tools::TouchEventManager::Instance();
        if (c.holding)
            touch->OnDrag.add(scroller(), 1, [](Tools::PointerData&) {});
        play(horizontalDrag(900, 300, c.dx, 30));
        frames(90);
        const float moved = cameraX();
        if (c.direction == 0)
            EXPECT_EQ(moved, 0) << c.what;
        else
            EXPECT_GT(moved * static_cast<float>(c.direction), 0.5f) << c.what;
    }
}

// The same gesture, measured in fractions of the screen, pans the same distance at every resolution.
TEST_F(Scrolling, AGesturePansAsFarAtEveryResolution) {
    const int sizes[][2] = {{640, 360}, {1280, 720}, {2560, 1440}};
    float moved[3] = {};
    for (int k = 0; k < 3; ++k) {
        const float w = static_cast<float>(sizes[k][0]), h = static_cast<float>(sizes[k][1]);
        restart();
        build(sizes[k][0], sizes[k][1]);
        play(horizontalDrag(0.7f * w, 0.4f * h, -0.01f * w, 30));
        frames(120);
        moved[k] = cameraX();
    }
    EXPECT_GT(moved[1], 1.0f);
    EXPECT_NEAR(moved[0], moved[1], 0.02f * moved[1]);
    EXPECT_NEAR(moved[2], moved[1], 0.02f * moved[1]);
}

// A resting palm and a tap with another finger: no finger moves, so the town stays; a drag by the finger
// that came first still pans.
TEST_F(Scrolling, APanFollowsTheFingerThatStartedIt) {
    play({{1, finger("began", 300, 300, 0)},
          {10, finger("began", 1000, 300, 1)},
          {14, finger("ended", 1000, 300, 1)},
          {40, finger("ended", 300, 300, 0)}});
    frames(90);
    EXPECT_EQ(cameraX(), 0);
    std::vector<std::pair<int, nlohmann::json>> events{{1, finger("began", 900, 300, 0)}};
    for (int i = 1; i <= 30; ++i) {
        events.push_back({1 + i, finger("moved", 900 - 12.0f * static_cast<float>(i), 300, 0)});
        if (i == 4)
            events.push_back({5, finger("began", 200, 300, 1)});
    }
    events.push_back({32, finger("ended", 540, 300, 0)});
    events.push_back({33, finger("ended", 200, 300, 1)});
    play(events);
    frames(90);
    EXPECT_GT(cameraX(), 0.5f);
}

TEST_F(Scrolling, RegistersItselfWhenEnabled) {
    auto& data = Tobbinvale::MiniGameData::Instance();
    data.pScroller.reset();
    scroller().my_t = 3;
    scroller().setEnabled(false);
    scroller().setEnabled(true);
    EXPECT_EQ(data.pScroller.get(), &scroller());
    EXPECT_EQ(scroller().my_t, 0);
}

} // namespace
} // namespace Quendle::testing
