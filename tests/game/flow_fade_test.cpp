/*
 * Checks the overlay that closes and opens the view, and the random colours used for transitions.
 * The first fixture puts a fade on a camera with an inactive overlay as its child; the test closes
 * it, opens it again and follows the shader time, the overlay's active state and the callbacks
 * through both. The second fixture draws colours from the shared game record, whose random source
 * and transition state belong to the running engine, so restarting the engine is what resets them.
 */
#include "engine/render/material.hpp"
#include "game/flow/camera_fade.hpp"
#include "game/workshops/mini_game_data.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::CameraFade;

class Fading : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        loadJson({{"objects",
                   {{{"name", "Camera"},
                     {"components", {{{"type", "Camera"}}, {{"type", "CameraFade"}, {"pTarget", "overlay"}}}},
                     {"children",
                      {{{"name", "Overlay"},
                        {"id", "overlay"},
                        {"active", false},
                        {"components", {{{"type", "QuadRenderer"}, {"material", "Effects/Overlay"}}}}}}}}}}});
    }
    CameraFade& fade() { return *GameObject::find("Camera")->getComponent<CameraFade>(); }
    bool overlayOn() { return fade().pTarget->activeSelf(); }
    // The fade's progress as the shader sees it: it falls below 0 while closing and rises towards
    // kOpen while opening.
    float ttime() { return fade().overlayMaterial()->getFloat("_Ttime"); }
};

TEST_F(Fading, CloseThenOpenWithOneCallbackEach) {
    int closed = 0, opened = 0;
    fade().transColor = {1, 0.5f, 0, 1};
    fade().Intro();
    // Assigned after the fade is started but before a frame runs, so it is in place well before
    // the fade can end.
    fade().callBack = [&] { ++closed; };
    EXPECT_TRUE(overlayOn());
    EXPECT_EQ(fade().overlayMaterial()->getColor("_Color"), (tobbin::Color{1, 0.5f, 0, 1}));
    frames(60); // 1.4 s from 1.4 less one step
    EXPECT_EQ(closed, 0);
    EXPECT_GT(ttime(), 0);
    // 90 frames are 1.5 s, just past the 1.4 s at which the time crosses 0.
    frames(30);
    EXPECT_EQ(closed, 1);
    EXPECT_LT(ttime(), 0);
    EXPECT_TRUE(overlayOn()) << "a close ends with the overlay on";
    EXPECT_FALSE(fade().isRunning);

    fade().Outro();
    fade().callBack = [&] { ++opened; };
    frames(120);
    // The closing callback must not fire again when the opening ends.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_GT(ttime(), CameraFade::kOpen);
    EXPECT_FALSE(overlayOn()) << "an open ends with the overlay off";
}

class TransitionColours : public SharedTest {
public:
    std::vector<int> draw(int n) {
        const auto& colours = Tobbinvale::MiniGameData::TransitionColors;
        std::vector<int> picked;
        for (int i = 0; i < n; ++i) {
            const tobbin::Color c = Tobbinvale::MiniGameData::GetTransitionColor();
            auto it = std::find(colours.begin(), colours.end(), c);
            EXPECT_NE(it, colours.end());
            EXPECT_EQ(c.a, 1);
            // Records the position in the list rather than the colour, so draws can be compared
            // and put in a set.
            picked.push_back(static_cast<int>(it - colours.begin()));
        }
        return picked;
    }
};

TEST_F(TransitionColours, TheFiveOpaqueColoursComeFromTheEnginesSeededSource) {
    // With 500 draws from five colours, missing one is practically impossible, and the fixed seed
    // makes the outcome repeatable.
    const std::vector<int> first = draw(500);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 5u);
    restart();
    EXPECT_EQ(draw(500), first) << "the same seed draws the same colours";
    std::set<int> firstColours;
    // Two seeds may well begin with the same colour out of five, so eight are tried and only two
    // different results are required.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.seed = seed;
        restart(cfg);
        firstColours.insert(draw(1).front());
    }
    EXPECT_GT(firstColours.size(), 1u) << "other seeds, other colours";
}

// The colour a run's menu drew for its overlay is not the next run's: the town of an engine started afresh
// opens from a clear overlay, as in its first run (engines started one after another in one process).
TEST_F(TransitionColours, EachEngineStartsWithoutTheLastRunsTransition) {
    auto& data = Tobbinvale::MiniGameData::Instance();
    // The three fields are given values other than their defaults, so the checks below fail if
    // anything survives the restart.
    data.transitionColor = Tobbinvale::MiniGameData::GetTransitionColor();
    data.alreadyLoad = true;
    data.StartTrasitionTimer = 2;
    restart();
    const auto& fresh = Tobbinvale::MiniGameData::Instance();
    EXPECT_EQ(fresh.transitionColor, (tobbin::Color{0, 0, 0, 0}));
    EXPECT_FALSE(fresh.alreadyLoad);
    EXPECT_EQ(fresh.StartTrasitionTimer, 0);
}

} // namespace
} // namespace Quendle::testing
