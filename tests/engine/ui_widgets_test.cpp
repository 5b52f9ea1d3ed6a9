// Widgets: images and texts with bad references, button feedback and the interactable flag, sliders, and
// the demo scene driven by its scripted taps.

#include "engine/core/dump.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "tests/engine/ui_support.hpp"

namespace tobbin::testing {
namespace {

nlohmann::json eventSystem() {
    return {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}};
}

TEST_F(UiTest, MissingSpriteAndFontDrawPlaceholdersAndWarnOnce) {
    nlohmann::json image = {{"name", "Picture"},
                            {"components",
                             {{{"type", "RectTransform"},
                               {"anchorMin", {0, 0}},
                               {"anchorMax", {0, 0}},
                               {"pivot", {0, 0}},
                               {"anchoredPosition", {0, 0}},
                               {"sizeDelta", {100, 100}}},
                              {{"type", "Image"}, {"sprite", "art/test/no_such_picture.svg"}}}}};
    // The label starts at x = 200, clear of the picture, and is black so that its pixels can be
    // told from the background by brightness.
    nlohmann::json label = {{"name", "Label"},
                            {"components",
                             {{{"type", "RectTransform"},
                               {"anchorMin", {0, 0}},
                               {"anchorMax", {0, 0}},
                               {"pivot", {0, 0}},
                               {"anchoredPosition", {200, 0}},
                               {"sizeDelta", {300, 100}}},
                              {{"type", "Text"},
                               {"text", "Hello"},
                               {"font", "Comic Serif"},
                               {"fontSize", 60},
                               {"color", "#000000"},
                               {"alignment", "middleCenter"}}}}};
    loadJson({{"objects", {canvas("Canvas", 0, {image, label})}}});
    // More than one frame is drawn, so the counts of 1 below also show that the warnings are not
    // repeated while the bad references stay in place.
    frames(3);
    auto frame = RenderSystem::instance()->readFrame();
    // The centre of the 100 × 100 picture. Full red and blue with no green is the placeholder's
    // colour.
    auto magenta = frame.at(50, 50);
    EXPECT_EQ(magenta[0], 255);
    EXPECT_EQ(magenta[1], 0);
    EXPECT_EQ(magenta[2], 255);
    // Counts the pixels of the label's 300 × 100 area whose red is under 60; each comparison adds
    // 0 or 1. The floor of 100 out of 30000 shows that text is there without depending on the
    // shapes of the glyphs.
    int dark = 0;
    for (int x = 200; x < 500; ++x)
        for (int y = 0; y < 100; ++y)
            dark += frame.at(x, y)[0] < 60;
    EXPECT_GT(dark, 100) << "the text is drawn in the default typeface";
    EXPECT_EQ(logs.count("no_such_picture.svg"), 1);
    EXPECT_EQ(logs.count("'Comic Serif' is not available"), 1);
}

nlohmann::json buttonScene(const nlohmann::json& button) {
    return {{"objects",
             {eventSystem(),
              UiTest::canvas("Canvas", 0, {UiTest::box("Button", 0, 0, 200, 100, "#ffffff", {button})})}}};
}

TEST_F(UiTest, ButtonFeedbackAndInteractableFlag) {
    loadJson(buttonScene({{"type", "Button"}, {"transition", "scale"}, {"pressedScale", 0.5}}));
    frames(1);
    GameObject* g = GameObject::find("/Canvas/Button");
    auto* button = g->getComponent<Button>();
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    // The finger goes down on frame 1 and up on frame 3, so after two frames the button is still
    // held. This uses script, not play, because play would run past the release before the pressed
    // state could be checked.
    script({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 50}, {"y", 50}},
            {{"frame", 3}, {"finger", 0}, {"phase", "ended"}}});
    frames(2);
    EXPECT_TRUE(button->isPointerDown());
    EXPECT_EQ(g->transform().localScale().x, 0.5f);
    // These are frames 3 and 4: the release is handled, the scale returns to 1 and the click is
    // counted.
    frames(2);
    EXPECT_EQ(g->transform().localScale().x, 1.0f);
    EXPECT_EQ(clicks, 1);

    // The same kind of tap on a button that isn't interactable must leave the count at 1.
    button->setInteractable(false);
    play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 50}, {"y", 50}},
          {{"frame", 2}, {"finger", 0}, {"phase", "ended"}}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonTintsItsGraphicByState) {
    // The button's box is white, so a tint shows unchanged on the screen: #808080 reads back as
    // 128.
    loadJson(buttonScene({{"type", "Button"}, {"pressedColor", "#808080"}, {"disabledColor", "#ff000080"}}));
    frames(1);
    auto* image = GameObject::find("/Canvas/Button")->getComponent<Image>();
    script({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 50}, {"y", 50}},
            {{"frame", 3}, {"finger", 0}, {"phase", "ended"}}});
    frames(2);
    EXPECT_EQ(RenderSystem::instance()->readFrame().at(50, 50)[0], 128);
    // After the release the red channel is back at 255, the box's own white.
    frames(2);
    EXPECT_EQ(RenderSystem::instance()->readFrame().at(50, 50)[0], 255);
    // No frame runs between this call and the checks, so the disabled tint has to reach the image
    // at once. Its alpha is 0x80, or 128 / 255 = 0.502, hence the tolerance around 0.5.
    GameObject::find("/Canvas/Button")->getComponent<Button>()->setInteractable(false);
    EXPECT_EQ(image->drawColor().g, 0);
    EXPECT_NEAR(image->drawColor().a, 0.5f, 0.01f);
}

TEST_F(UiTest, SliderFollowsThePointer) {
    // A zero size delta adds nothing to what the anchors span, so Fill's width follows its
    // anchors.
    nlohmann::json fill = {
        {"name", "Fill"},
        {"components", {{{"type", "RectTransform"}, {"sizeDelta", {0, 0}}}, {{"type", "Image"}}}}};
    loadJson(
        {{"objects",
          {eventSystem(),
           canvas("Canvas", 0,
                  {box("Slider", 100, 100, 400, 40, "#404040",
                       {{{"type", "Slider"},
                         {"fillRect", {{"ref", "/Canvas/Slider/Fill"}, {"component", "RectTransform"}}}}},
                       {fill})})}}});
    frames(1);
    auto* slider = GameObject::find("/Canvas/Slider")->getComponent<Slider>();
    std::vector<float> seen;
    // Added after the first frame, so the list holds just the changes made by the pointer.
    slider->onValueChanged.add([&](float v) { seen.push_back(v); });
    // Pressing sets the value at once; a drag moves it without waiting for the drag threshold.
    play({{{"frame", 1}, {"finger", 0}, {"phase", "began"}, {"x", 200}, {"y", 120}},
          {{"frame", 2}, {"finger", 0}, {"phase", "moved"}, {"x", 203}, {"y", 120}},
          {{"frame", 3}, {"finger", 0}, {"phase", "moved"}, {"x", 900}, {"y", 120}},
          {{"frame", 4}, {"finger", 0}, {"phase", "ended"}}});
    // One call for the press and one for each move; the release adds none. This is an ASSERT
    // because the lines below index the list.
    ASSERT_EQ(seen.size(), 3u);
    // The track starts at x = 100 and is 400 wide: (200 - 100) / 400 = 0.25, then 103 / 400 =
    // 0.2575 after a move of 3 pixels. The last move, to 900, is far past the end at 500 and is
    // held at 1.
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 0.2575f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
    slider->setValue(0.5f);
    frames(1);
    // Half of the 400 wide track.
    EXPECT_FLOAT_EQ(GameObject::find("/Canvas/Slider/Fill")->getComponent<RectTransform>()->size().x, 200);
}

TEST_F(UiTest, DemoSceneTapFiresTheButtonsCalls) {
    // The scene and the timeline must both load, since the lookups below dereference what they
    // find.
    ASSERT_TRUE(engine->scenes().loadScene("scenes/test/UiButtons.json"));
    std::string error;
    auto timeline = InputTimeline::load(fixtures() / "ui" / "tap_button.json", error);
    ASSERT_TRUE(timeline) << error;
    engine->system<InputSystem>()->setTimeline(std::move(*timeline));
    // The run must outlast the recorded tap, as the click and the slider's value are checked after
    // it.
    frames(70);
    EXPECT_EQ(logs.count("UiButtons: Play button clicked"), 1);
    EXPECT_FLOAT_EQ(GameObject::find("/Canvas/Panel/Slider")->getComponent<Slider>()->value, 0.25f);
    // The dump shows each widget's rectangle on the screen.
    nlohmann::json button = dumpObject(*GameObject::find("/Canvas/Panel/Button"));
    // Expects the rectangle in the first entry of the dumped components, as x, y, width and
    // height.
    EXPECT_EQ(button["components"][0]["state"]["screenRect"], nlohmann::json({440, 300, 400, 110}));
}

} // namespace
} // namespace tobbin::testing
