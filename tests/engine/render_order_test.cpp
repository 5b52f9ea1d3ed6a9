/*
 * Builds small scenes and checks the pixels they give: which of two overlapping squares ends on
 * top, how cameras clear and layer their pictures, and how moved sprites, missing art and text
 * appear. Tests place a camera and objects through the fixture, then call draw() and read single
 * pixels from the returned image. World units become 72 pixels and the origin lands on (640, 360),
 * with y counted from the bottom. Several tests change one property between two draw() calls, so
 * the later image shows that change alone. The vector art test reads the loaded sprite and draws
 * nothing.
 */
#include "engine/render/text_mesh.hpp"
#include "tests/engine/render_test_support.hpp"

namespace tobbin::testing {
namespace {

struct OrderCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Layer, order and z of the red and the green square, both covering the screen's centre.
    const char* redLayer;
    int redOrder;
    float redZ;
    const char* greenLayer;
    int greenOrder;
    float greenZ;
    Rgba expected;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes when a case fails.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderOrderTest : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RenderOrderTest, TopmostSpriteWinsThePixel) {
    const OrderCase& c = GetParam();
    camera();
    square("red", {0, 0, c.redZ}, kRed, c.redLayer, c.redOrder);
    // The offset of 0.2 units is about 14 pixels; a one-unit square reaches 36 from its middle, so
    // the centre stays covered by both.
    square("green", {0.2f, 0.2f, c.greenZ}, kGreen, c.greenLayer, c.greenOrder);
    EXPECT_EQ(draw().at(640, 360), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderOrderTest,
    ::testing::Values(
        // A later sorting layer wins over any order in layer and any depth.
        OrderCase{"LayerBeatsOrder", "Front", -100, 5, "Default", 100, -5, RenderTest::kRed},
        OrderCase{"LayerBeatsOrder2", "Back", 100, -5, "Default", -100, 5, RenderTest::kGreen},
        // Within a layer the higher order wins over depth.
        OrderCase{"OrderBeatsDepth", "Default", 1, 5, "Default", 0, -5, RenderTest::kRed},
        // Same layer and order: the nearer one (smaller z) is drawn last.
        OrderCase{"NearerWins", "Default", 0, -1, "Default", 0, 1, RenderTest::kRed},
        OrderCase{"NearerWins2", "Default", 0, 2, "Default", 0, 1, RenderTest::kGreen},
        // An unknown layer draws as Default.
        OrderCase{"UnknownLayerIsDefault", "Nowhere", 1, 0, "Default", 0, 0, RenderTest::kRed}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RenderTest, CameraClearsToBackgroundAndBlendsAlpha) {
    camera({0, 0, 1, 1});
    auto* red = square("red", {0, 0, 0}, kRed);
    // Half of 255 from the red square and half from the blue behind it give about 127.5 in each
    // channel; the tolerance of 2 covers rounding.
    red->color.a = 0.5f;
    FrameImage img = draw();
    EXPECT_EQ(img.at(10, 10), kBlue);
    Rgba mixed = img.at(640, 360);
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[2], 127, 2);

    red->setEnabled(false);
    EXPECT_EQ(draw().at(640, 360), kBlue) << "a disabled renderer is not drawn";
    // Enabled again first, so that the inactive object alone accounts for the next result.
    red->setEnabled(true);
    red->gameObject().setActive(false);
    EXPECT_EQ(draw().at(640, 360), kBlue) << "nor one on an inactive object";
}

TEST_F(RenderTest, SpritesFollowTheirTransform) {
    camera();
    // 2 × 1 units at (3, -2), pivot in the centre: 144 × 72 pixels centred on (856, 216) from the bottom.
    auto* r = square("moved", {3, -2, 0}, kGreen);
    r->transform().setLocalScale({2, 1, 1});
    FrameImage img = draw();
    EXPECT_EQ(img.at(856, 216), kGreen);
    // Half the size is 72 × 36 pixels, so this corner lies two pixels inside, while the two black
    // probes lie four pixels outside.
    EXPECT_EQ(img.at(856 - 70, 216 - 34), kGreen);
    EXPECT_EQ(img.at(856 - 76, 216), kBlack);
    EXPECT_EQ(img.at(856, 216 + 40), kBlack);
    // Turned a quarter: now 72 wide and 144 high.
    r->transform().setEulerAngles({0, 0, 90});
    img = draw();
    EXPECT_EQ(img.at(856, 216 + 68), kGreen);
    EXPECT_EQ(img.at(856 - 44, 216), kBlack);
}

TEST_F(RenderTest, CamerasDrawByDepthAndCullByLayer) {
    Camera* main = camera({0, 0, 0, 1});
    square("red", {0, 0, 0}, kRed);
    GameObject* g = GameObject::create("Overlay Camera");
    // Standing 100 units away, this camera has the green square in view but not the red one.
    g->transform().setPosition({100, 0, -10});
    auto* top = g->addComponent<Camera>();
    top->depth = 1;
    top->clearFlags = CameraClearFlags::Depth;
    auto* green = square("green", {100.5f, 0, 0}, kGreen);
    green->gameObject().setLayer(5);
    main->cullingMask = ~(1u << 5);

    FrameImage img = draw();
    // The green square spans 640 to 712 and the red one ends at 676, so 686 can be green only
    // through the second camera.
    EXPECT_EQ(img.at(640 + 36 + 10, 360), kGreen) << "the second camera draws over the first";
    EXPECT_EQ(img.at(640 - 20, 360), kRed) << "without clearing what the first drew";

    top->depth = -1; // now drawn first, then cleared by the main camera
    EXPECT_EQ(draw().at(640 + 46, 360), kBlack);
}

TEST_F(RenderTest, MissingArtIsReportedOnceAndDrawnMagenta) {
    camera();
    // Two renderers share the path, which tells one report per file from one per renderer.
    for (int i = 0; i < 2; ++i) {
        GameObject* g = GameObject::create("missing");
        g->addComponent<SpriteRenderer>()->sprite = AssetRef<Sprite>("art/test/no-such-file.svg");
    }
    EXPECT_EQ(draw().at(640, 360), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(logs.count("art/test/no-such-file.svg"), 1);
}

TEST_F(RenderTest, SvgArtRastersAtOneHundredPixelsPerUnit) {
    auto sprite = AssetRef<Sprite>("art/test/hill.svg");
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->placeholder);
    EXPECT_EQ(sprite->pixelWidth(), 800);
    EXPECT_EQ(sprite->size(), glm::vec2(8, 3));
    auto twice = Sprite::load("art/test/hill.svg", 2);
    EXPECT_EQ(twice->pixelWidth(), 1600);
    EXPECT_EQ(twice->size(), glm::vec2(8, 3)) << "a finer rasterisation covers the same world size";
    EXPECT_EQ(Sprite::load("art/test/hill.svg", 2), twice) << "cached per file and scale";
}

TEST_F(RenderTest, TextIsDrawnAndCachedPerStringAndSize) {
    camera();
    GameObject* g = GameObject::create("label");
    auto* text = g->addComponent<TextMesh>();
    text->text = "Hello";
    text->fontSize = 64;
    text->color = {1, 1, 0, 1};
    FrameImage img = draw();
    glm::vec2 size = text->size();
    EXPECT_GT(size.x, size.y);
    int lit = 0;
    // Counts bright red-and-green pixels along one row; the threshold of 200 leaves out dim,
    // smoothed glyph edges.
    for (int x = 640 - 100; x < 640 + 100; ++x)
        lit += img.at(x, 360)[0] > 200 && img.at(x, 360)[1] > 200;
    EXPECT_GT(lit, 10) << "yellow text crosses the middle line";
    TextCache& cache = RenderSystem::instance()->text();
    EXPECT_EQ(cache.render("Hello", {64}), cache.render("Hello", {64}));
    EXPECT_NE(cache.render("Hello", {64}), cache.render("Hello", {32}));
}

} // namespace
} // namespace tobbin::testing
