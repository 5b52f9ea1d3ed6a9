// Placement of interface rectangles: anchors and offsets, canvas scaling, and layout groups.

#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_group.hpp"
#include "tests/engine/ui_support.hpp"

#include <cmath>

namespace tobbin::testing {
namespace {

// Gives {left, bottom, width, height} of the object's rectangle in screen pixels. The path must
// name an existing object that has a RectTransform. Rounding to hundredths lets the tests compare
// whole vectors with ==, since float noise such as 119.99999 becomes 120.
std::vector<float> screenRect(const std::string& path) {
    UiRect r = GameObject::find(path)->getComponent<RectTransform>()->screenRect();
    auto round = [](float v) { return std::round(v * 100) / 100; };
    return {round(r.min.x), round(r.min.y), round(r.size.x), round(r.size.y)};
}

TEST_F(UiTest, AnchorsOffsetsAndSizeAlongOneAxis) {
    nlohmann::json stretched = {
        {"name", "Inner"},
        {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}}};
    loadJson(
        {{"objects", {canvas("Canvas", 0, {box("Frame", 100, 50, 400, 300, "#808080", {}, {stretched})})}}});
    frames(1);
    auto* inner = GameObject::find("/Canvas/Frame/Inner")->getComponent<RectTransform>();
    // Offsets are measured from the anchored corners. Frame spans 100 to 500 by 50 to 350, so the
    // lower-left corner becomes (110, 70), the upper-right (500 - 30, 350 - 40) = (470, 310), and
    // the size 360 × 240.
    inner->setOffsetMin({10, 20});
    inner->setOffsetMax({-30, -40});
    EXPECT_EQ(screenRect("/Canvas/Frame/Inner"), (std::vector<float>{110, 70, 360, 240}));
    // The horizontal centre is 110 + 360 / 2 = 290, so a width of 100 starts at 290 - 50 = 240.
    // The vertical extent must not change.
    inner->setSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_EQ(inner->size().x, 100);
    // The pivot stays where it was: the centre of the old 360 wide rectangle.
    EXPECT_EQ(screenRect("/Canvas/Frame/Inner"), (std::vector<float>{240, 70, 100, 240}));
    // Both anchors now meet at Frame's centre, (300, 200). With no stretch left, the size delta is
    // the size itself, and a zero anchored position puts the pivot on the anchor: 300 - 25 = 275
    // and 200 - 25 = 175.
    inner->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    inner->setSizeDelta({50, 50});
    inner->setAnchoredPosition({0, 0});
    EXPECT_EQ(screenRect("/Canvas/Frame/Inner"), (std::vector<float>{275, 175, 50, 50}));
}

TEST(CanvasScalerTest, MatchesWidthOrHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    };
    // A 1280 × 1440 screen is 1 times the reference width and 2 times its height, so match 0 gives
    // 1 and match 1 gives 2. Halfway gives the square root of 2, not 1.5: the two ratios are
    // blended by powers, 1^0.5 · 2^0.5. At 640 × 360 both ratios are 0.5, whatever the match.
    const Case cases[] = {
        {{1280, 720}, 0, 1},
        {{640, 360}, 1, 0.5f},
        {{1280, 1440}, 0, 1},
        {{1280, 1440}, 1, 2},
        {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
    };
    CanvasScaler scaler;
    scaler.uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.scaleFor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " " << c.match;
    }
}

TEST_F(UiTest, ScaledCanvasCoversTheScreen) {
    // The scaler goes in as an extra component beside the Canvas. With match 1 the height decides:
    // 720 / 360 = 2, so a box of 100 units covers 200 pixels.
    loadJson({{"objects",
               {canvas("Canvas", 0, {box("Corner", 0, 0, 100, 100)},
                       {{{"type", "CanvasScaler"},
                         {"uiScaleMode", "scaleWithScreenSize"},
                         {"referenceResolution", {640, 360}},
                         {"matchWidthOrHeight", 1}}})}}});
    frames(1);
    EXPECT_EQ(GameObject::find("/Canvas")->getComponent<Canvas>()->scaleFactor(), 2);
    EXPECT_EQ(screenRect("/Canvas"), (std::vector<float>{0, 0, 1280, 720}));
    EXPECT_EQ(screenRect("/Canvas/Corner"), (std::vector<float>{0, 0, 200, 200}));
}

TEST_F(UiTest, CameraCanvasFollowsItsEventCamera) {
    nlohmann::json camera = {{"name", "Camera"},
                             {"position", {3, 2, -10}},
                             {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}};
    // The EventSystem object is needed for the hit checks at the end: objectAt gives null when
    // there is no current event system.
    loadJson({{"objects",
               {camera,
                {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}},
                canvas("Canvas", 0, {box("Box", 100, 100, 200, 100)})}}});
    auto* c = GameObject::find("/Canvas")->getComponent<Canvas>();
    // The mode, camera and distance are set before the first frame, so the layout read below is
    // already that of a camera canvas.
    c->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    c->worldCamera = GameObject::find("/Camera")->getComponent<Camera>();
    c->planeDistance = 10;
    frames(1);
    // The canvas lies in the camera's view, 10 units in front of it, and covers it.
    glm::vec3 p = GameObject::find("/Canvas")->transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    // The camera stands at z = -10 and the plane distance is 10, so the canvas ends up at z = 0.
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_EQ(screenRect("/Canvas"), (std::vector<float>{0, 0, 1280, 720}));
    EXPECT_EQ(screenRect("/Canvas/Box"), (std::vector<float>{100, 100, 200, 100}));
    // Box covers x 100 to 300 and y 100 to 200. The first point is inside it, and the second lies
    // 50 pixels past its right edge.
    EXPECT_EQ(objectAt(150, 150)->name(), "Box");
    EXPECT_EQ(objectAt(350, 150), nullptr);
}

// A 400 × 300 container at the origin with A (100 × 50), B (inactive), C (60 × 40) and D (80 × 30).
nlohmann::json groupScene(const nlohmann::json& group) {
    // The boxes start at the same spot with different sizes, so a position other than (0, 0) comes
    // from the group, and a swapped child shows in the numbers.
    nlohmann::json children = {UiTest::box("A", 0, 0, 100, 50), UiTest::box("B", 0, 0, 100, 100),
                               UiTest::box("C", 0, 0, 60, 40), UiTest::box("D", 0, 0, 80, 30)};
    // Index 1 is B. It is 100 high, so if a column still counted it, C and D would sit 100 plus
    // one spacing lower than expected.
    children[1]["active"] = false;
    return {{"objects",
             {UiTest::canvas("Canvas", 0,
                             {UiTest::box("Group", 0, 0, 400, 300, "#808080", {group}, children)})}}};
}

TEST_F(UiTest, LayoutGroupsPlaceActiveChildren) {
    using R = std::vector<float>;
    struct Case {
        const char* name;
        nlohmann::json group;
        // Expected {x, y, width, height} of A, C and D. B is inactive and has no expectation.
        R a, c, d;
    };
    // Four different sides, so a mix-up shows. In the columns the content starts at 300 - 30 =
    // 270: A sits at 270 - 50 = 220, C at 220 - 5 - 40 = 175, D at 175 - 5 - 30 = 140. The second
    // column leaves out the width flags, so it relies on their defaults to stretch children to 400
    // - 10 - 20 = 370.
    nlohmann::json padding = {{"left", 10}, {"right", 20}, {"top", 30}, {"bottom", 40}};
    // In the row, three children share 400 - 20 padding - 20 spacing = 360, which is 120 apiece,
    // at x = 10, 140 and 270. Their centres lie at y = 150, so A, 50 high, starts at 125. The grid
    // ignores the boxes' own sizes: A fills the top-left cell at 300 - 60 = 240, C the next column
    // at 80 + 10 = 90, and D wraps to the row below at 240 - 10 - 60 = 170.
    const Case cases[] = {
        {"column, sizes kept",
         {{"type", "VerticalLayoutGroup"},
          {"padding", padding},
          {"spacing", 5},
          {"childControlWidth", false},
          {"childControlHeight", false},
          {"childForceExpandWidth", false},
          {"childForceExpandHeight", false}},
         {10, 220, 100, 50},
         {10, 175, 60, 40},
         {10, 140, 80, 30}},
        {"column, widths controlled",
         {{"type", "VerticalLayoutGroup"},
          {"padding", padding},
          {"spacing", 5},
          {"childControlHeight", false},
          {"childForceExpandHeight", false}},
         {10, 220, 370, 50},
         {10, 175, 370, 40},
         {10, 140, 370, 30}},
        {"row, widths shared, centred",
         {{"type", "HorizontalLayoutGroup"},
          {"padding", {{"left", 10}, {"right", 10}, {"top", 10}, {"bottom", 10}}},
          {"spacing", 10},
          {"childAlignment", "middleCenter"},
          {"childControlHeight", false},
          {"childForceExpandHeight", false}},
         {10, 125, 120, 50},
         {140, 130, 120, 40},
         {270, 135, 120, 30}},
        {"grid of two columns",
         {{"type", "GridLayoutGroup"},
          {"cellSize", {80, 60}},
          {"spacing", {10, 10}},
          {"constraint", "fixedColumnCount"},
          {"constraintCount", 2}},
         {0, 240, 80, 60},
         {90, 240, 80, 60},
         {0, 170, 80, 60}},
    };
    for (const Case& c : cases) {
        // The cases share the expectations below, so the trace tells which one failed.
        SCOPED_TRACE(c.name);
        start();
        loadJson(groupScene(c.group));
        frames(1);
        EXPECT_EQ(screenRect("/Canvas/Group/A"), c.a);
        EXPECT_EQ(screenRect("/Canvas/Group/C"), c.c);
        EXPECT_EQ(screenRect("/Canvas/Group/D"), c.d);
    }
}

TEST_F(UiTest, NegativeSpacingAndPaddingAreClampedWithOneWarning) {
    loadJson(groupScene({{"type", "VerticalLayoutGroup"},
                         {"padding", {{"left", -10}, {"top", -5}}},
                         {"spacing", -20},
                         {"childControlWidth", false},
                         {"childControlHeight", false},
                         {"childForceExpandWidth", false},
                         {"childForceExpandHeight", false}}));
    // Three frames instead of one, so a warning repeated with each frame would be counted more
    // than once.
    frames(3);
    auto* group = GameObject::find("/Canvas/Group")->getComponent<VerticalLayoutGroup>();
    // The clamped values are written back to the component's fields, not just used in the
    // placement.
    EXPECT_EQ(group->spacing, 0);
    EXPECT_EQ(group->padding.left, 0);
    EXPECT_EQ(group->padding.top, 0);
    EXPECT_EQ(logs.count("negative padding or spacing"), 1);
    // With zero padding and spacing the column hangs from the top edge: 300 - 50 = 250 for A, then
    // 250 - 40 = 210 for C. An unclamped top of -5 would put A at 255, above the container.
    EXPECT_EQ(screenRect("/Canvas/Group/A"), (std::vector<float>{0, 250, 100, 50}));
    EXPECT_EQ(screenRect("/Canvas/Group/C"), (std::vector<float>{0, 210, 60, 40}));
}

} // namespace
} // namespace tobbin::testing
