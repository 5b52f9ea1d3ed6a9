// The child's first path through the game, on the real scenes: tap play on the menu, watch the overlay close
// and open on the town, pan the town both ways.

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/flow/camera_fade.hpp"
#include "game/flow/ui_game.hpp"
#include "game/town/block_manager.hpp"
#include "game/workshops/mini_game_data.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/town_view.hpp"

#include <algorithm>

namespace Quendle::testing {
namespace {

using namespace Tobbinvale;
using tobbin::GameObject;

// Some 1,500 frames run on the small screen.
class MenuToTown : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        restartSmall();
    }
    tobbin::Material* overlay() {
        return CameraFade::OverlayMaterial(tobbin::Camera::main()->getComponent<CameraFade>()->pTarget.get());
    }
    float cameraX() { return tobbin::Camera::main()->transform().position().x; }
};

TEST_F(MenuToTown, TapPlayThenPanTheTownBothWays) {
    ASSERT_TRUE(engine->scenes().loadScene("Menu"));
    frames(2);
    play({{1, fingerAtWorld("began", 0, -0.9f)}, {3, fingerAtWorld("ended", 0, -0.9f)}});
    frames(30);
    // The overlay closes in one of the transition colours.
    const tobbin::Color colour = MiniGameData::Instance().transitionColor;
    const auto& colours = MiniGameData::TransitionColors;
    EXPECT_NE(std::find(colours.begin(), colours.end(), colour), colours.end());
    EXPECT_EQ(overlay()->getColor("_Color"), colour);
    EXPECT_GT(overlay()->getFloat("_Ttime"), 0);

    int waited = 0;
    while (!engine->scenes().sceneByName("Scene1") && waited++ < 300)
        frames(1);
    ASSERT_TRUE(engine->scenes().sceneByName("Scene1"));
    EXPECT_FALSE(engine->scenes().sceneByName("Menu"));
    // The town appears behind the closed overlay of the same colour …
    EXPECT_EQ(overlay()->getColor("_Color"), colour);
    EXPECT_LE(overlay()->getFloat("_Ttime"), 0.1f);
    frames(150);
    // … which then opens.
    EXPECT_FALSE(GameObject::find("Main Camera")->transform().find("Overlay")->gameObject().activeSelf());
    EXPECT_GE(overlay()->getFloat("_Ttime"), CameraFade::kOpen);
    EXPECT_TRUE(GameObject::find("ScrollerG"));
    EXPECT_TRUE(GameObject::find("Scroller")) << "the start-up of the street hides nothing";
    expectStreetCoversTheView();

    // Drags of two seconds each: far to the right, past the end of the street, then far back to the left.
    // The street is about 66 units long. They run above the pavement, where the characters and their things
    // are (a drag that starts on one of them moves it instead of the town).
    for (int drag = 0; drag < 6; ++drag) {
        play(horizontalDrag(280, 120, -2.25f, 120));
        frames(240);
        expectStreetCoversTheView();
    }
    EXPECT_GT(cameraX(), 66);
    for (int drag = 0; drag < 12; ++drag) {
        play(horizontalDrag(40, 120, 2.25f, 120));
        frames(240);
        expectStreetCoversTheView();
    }
    EXPECT_LT(cameraX(), -66);
    expectStreetCoversTheView();
}

TEST_F(MenuToTown, AVeryWideScreenSeesNoGapAtItsEdges) {
    tobbin::EngineConfig cfg = defaultConfig();
    cfg.width = 480; // 24:9, wider than the street's usual window of 7 units either side
    cfg.height = 180;
    restart(cfg);
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    frames(200);
    expectStreetCoversTheView();
    for (int drag = 0; drag < 3; ++drag) {
        play(horizontalDrag(440, 60, -2.25f, 120));
        frames(240);
        expectStreetCoversTheView();
    }
}

} // namespace
} // namespace Quendle::testing

namespace Quendle::testing {
namespace {

// Every button of the town and of its quit card is on screen, whatever the screen's shape.
TEST_F(MenuToTown, TheTownInterfaceFitsEveryScreenShape) {
    const int sizes[][2] = {{960, 720}, {1280, 720}, {1560, 720}, {1920, 720}, {720, 1280}, {720, 1560}};
    const char* buttons[] = {"UI/BtnTobbin",
                             "UI/BtnEcureuil",
                             "UI/BtnLapin",
                             "UI/BtnRenard",
                             "UI/BtnCochon",
                             "UI/BtnHome",
                             "Main Camera/QuitPopUp/Stay",
                             "Main Camera/QuitPopUp/Leave"};
    for (auto& size : sizes) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.width = size[0];
        cfg.height = size[1];
        restart(cfg);
        ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
        GameObject::find("Main Camera")->transform().find("QuitPopUp")->gameObject().setActive(true);
        frames(2);
        for (const char* path : buttons) {
            GameObject* g = GameObject::find(path);
            ASSERT_NE(g, nullptr) << path;
            auto* rect = g->getComponent<tobbin::RectTransform>();
            ASSERT_NE(rect, nullptr) << path << " is not part of the interface";
            const tobbin::UiRect r = rect->screenRect();
            const std::string where =
                std::string(path) + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]);
            EXPECT_GE(r.min.x, 0) << where;
            EXPECT_GE(r.min.y, 0) << where;
            EXPECT_LE(r.min.x + r.size.x, static_cast<float>(size[0])) << where;
            EXPECT_LE(r.min.y + r.size.y, static_cast<float>(size[1])) << where;
        }
    }
}

TEST_F(MenuToTown, TheTownInterfaceBackKeyAndWayHome) {
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    frames(70);
    // Every character lives in the town: each button calls one, with the whistle.
    auto* ui = GameObject::find("UI")->getComponent<Tobbinvale::UIGame>();
    ASSERT_EQ(ui->ButtonsCharacter.size(), 5u);
    for (auto& button : ui->ButtonsCharacter) {
        EXPECT_TRUE(button->interactable) << button->gameObject().name();
        EXPECT_EQ(button->getComponent<tobbin::AudioSource>()->clip.path, "audio/whistle.json");
    }

    auto popUp = [] {
        return GameObject::find("Main Camera")->transform().find("QuitPopUp")->gameObject().activeSelf();
    };
    play({{1, {{"key", "escape"}}}});
    frames(3);
    EXPECT_TRUE(popUp());
    // While the card is up nothing under it reacts: neither the town nor the home button.
    const float before = cameraX();
    play(horizontalDrag(1100, 500, -12, 40));
    frames(100);
    EXPECT_EQ(cameraX(), before) << "the town pans behind the card";
    play({{1, finger("began", 19, 161)}, {3, finger("ended", 19, 161)}});
    frames(10);
    EXPECT_TRUE(engine->scenes().sceneByName("Scene1")) << "the home button reacts behind the card";
    play({{1, fingerAtWorld("began", 1.2f, -0.75f)}, {3, fingerAtWorld("ended", 1.2f, -0.75f)}});
    frames(5);
    EXPECT_FALSE(popUp()) << "the stay button closes it";

    play({{1, finger("began", 19, 161)}, {3, finger("ended", 19, 161)}}); // the home button, top left
    frames(10);
    EXPECT_TRUE(engine->scenes().sceneByName("Menu"));
    EXPECT_FALSE(engine->scenes().sceneByName("Scene1"));
}

} // namespace
} // namespace Quendle::testing
