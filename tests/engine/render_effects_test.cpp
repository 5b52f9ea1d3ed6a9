#include "engine/core/dump.hpp"
#include "engine/render/effects.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/quad_renderer.hpp"
#include "tests/engine/render_test_support.hpp"

#include <SDL.h>

namespace tobbin::testing {
namespace {

class RenderEffectsTest : public RenderTest {
public:
    // A renderer carrying the named built-in material, covering the screen.
    QuadRenderer* effectQuad(const std::string& material) {
        GameObject* g = GameObject::create(material);
        g->transform().setLocalScale({1280.0f / 72, 10, 1});
        auto* q = g->addComponent<QuadRenderer>();
        q->materialAsset = AssetRef<Material>(material);
        return q;
    }
};

TEST_F(RenderEffectsTest, OverlayCoversAtZeroOpensAsAnIrisAndIsGoneAt16) {
    camera({0, 0, 1, 1});
    Material* m = effectQuad("Effects/Overlay")->material();
    m->setColor("_Color", {1, 0, 0, 1});
    const struct {
        float ttime;
        Rgba centre, corner;
    } cases[] = {
        {-1, kRed, kRed}, {0, kRed, kRed}, {0.8f, kBlue, kRed}, {1.6f, kBlue, kBlue}, {5, kBlue, kBlue}};
    for (auto& c : cases) {
        m->setFloat("_Ttime", c.ttime);
        FrameImage img = draw();
        EXPECT_EQ(img.at(640, 360), c.centre) << "_Ttime " << c.ttime;
        for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}})
            EXPECT_EQ(img.at(x, y), c.corner) << "_Ttime " << c.ttime << " at " << x << "," << y;
    }
}

TEST_F(RenderEffectsTest, AClosedOpaqueOverlayHidesWhatIsUnderIt) {
    camera({0, 0, 1, 1});
    square("under", {0, 0, 0}, kGreen, "Back");
    QuadRenderer* cover = effectQuad("Effects/Overlay");
    cover->sortingLayerName = "Front";
    Material* m = cover->material();
    m->setFloat("_Ttime", 0);
    m->setColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(draw().at(640, 360), kRed);
    EXPECT_EQ(RenderSystem::instance()->drawnLastFrame(), 1u) << "only the cover is drawn";
    m->setColor("_Color", {1, 0, 0, 0.5f});
    Rgba half = draw().at(640, 360);
    EXPECT_EQ(RenderSystem::instance()->drawnLastFrame(), 2u);
    EXPECT_NEAR(half[1], 128, 2) << "a translucent cover shows the square under it";
}

TEST_F(RenderEffectsTest, OverlayHoleGrowsSteadily) {
    camera({0, 0, 1, 1});
    Material* m = effectQuad("Effects/Overlay")->material();
    m->setColor("_Color", {1, 0, 0, 1});
    int previous = -1;
    for (float t = 0.2f; t < effects::kOverlayOpen; t += 0.2f) {
        m->setFloat("_Ttime", t);
        FrameImage img = draw();
        int open = 0, soft = 0; // uncovered and half-covered pixels along the middle row
        for (int x = 0; x < 1280; ++x) {
            open += img.at(x, 360)[0] < 128;
            soft += img.at(x, 360)[0] > 30 && img.at(x, 360)[0] < 225;
        }
        if (t > 0.5f && t < 1.1f) {
            EXPECT_GT(soft, 20) << "the edge of the hole blends into the picture at _Ttime " << t;
        }
        EXPECT_GT(open, previous) << "_Ttime " << t;
        previous = open;
    }
}

TEST_F(RenderEffectsTest, WipeRevealsTheLiveSceneFromACapturedFrame) {
    camera({0, 0, 1, 1});
    auto* red = square("red", {0, 0, 0}, kRed, "Default", 0, 20);
    auto* mark = square("mark", {6, 0, 0}, kGreen, "Default", 1, 2); // screen x 1000..1144
    draw();
    auto capture = RenderSystem::instance()->captureScreen();
    ASSERT_TRUE(capture);
    red->gameObject().setActive(false);
    mark->gameObject().setActive(false);
    Material* m = effectQuad("Effects/Wipe")->material();
    m->setTexture("_MainTex", capture);

    m->setFloat("_Ttime", 0);
    FrameImage img = draw();
    EXPECT_EQ(img.at(5, 360), kRed);
    EXPECT_EQ(img.at(1275, 360), kRed) << "at 0 the captured frame hides the live one";
    m->setFloat("_Ttime", 1);
    img = draw();
    EXPECT_EQ(img.at(5, 360), kBlue) << "the wipe runs from left to right";
    EXPECT_EQ(img.at(1275, 360), kRed);
    // What is left of the captured frame stays in its place, early in the wipe too.
    for (float t : {0.5f, 1.0f}) {
        m->setFloat("_Ttime", t);
        img = draw();
        EXPECT_EQ(img.at(1072, 360), kGreen) << t;
        EXPECT_EQ(img.at(1072, 300), kGreen) << t;
        EXPECT_EQ(img.at(940, 360), kRed) << t;
    }
    m->setFloat("_Ttime", effects::kWipeEnd);
    EXPECT_EQ(draw().at(1275, 360), kBlue);
}

TEST_F(RenderEffectsTest, CaptureIntoALargerTextureKeepsTheScreenAtTheBottom) {
    camera({0, 0, 1, 1});
    draw();
    auto tex = RenderSystem::instance()->captureScreen(1280, 1280);
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->height(), 1280);
    SDL_Surface* s = tex->surface();
    auto pixel = [&](int x, int row) {
        Uint32 v = static_cast<Uint32*>(s->pixels)[row * s->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        return Rgba{r, g, b, a};
    };
    EXPECT_EQ(pixel(10, 1279), kBlue) << "bottom row: the screen's";
    EXPECT_EQ(pixel(10, 1280 - 720), kBlue) << "the screen's top row";
    EXPECT_EQ(pixel(10, 1280 - 721)[3], 0) << "above the screen: empty";
}

TEST_F(RenderEffectsTest, MaterialsAreSharedUntilARendererTakesItsOwnCopy) {
    camera();
    auto* left = square("left", {-2, 0, 0}, {255, 255, 255, 255});
    auto* right = square("right", {2, 0, 0}, {255, 255, 255, 255});
    left->materialAsset = right->materialAsset = AssetRef<Material>("Effects/Tint");
    ASSERT_EQ(left->sharedMaterial(), right->sharedMaterial());
    left->sharedMaterial()->setColor("_Color", {0, 1, 0, 1});
    FrameImage img = draw();
    EXPECT_EQ(img.at(640 - 144, 360), kGreen);
    EXPECT_EQ(img.at(640 + 144, 360), kGreen) << "the shared material tints both";

    right->material()->setColor("_Color", {1, 0, 0, 1});
    img = draw();
    EXPECT_EQ(img.at(640 - 144, 360), kGreen) << "a renderer's own copy leaves the others alone";
    EXPECT_EQ(img.at(640 + 144, 360), kRed);
    EXPECT_NE(left->sharedMaterial(), right->sharedMaterial());
}

// The dump reports the colour each renderer multiplies its picture by, as drawn.
TEST_F(RenderEffectsTest, TheDumpShowsEachRenderersEffectiveTint) {
    camera();
    auto tintOf = [](const Component& c) {
        const nlohmann::json dumped = dumpObject(c.gameObject());
        for (auto& comp : dumped["components"])
            if (comp["type"] == c.type().name)
                return comp["state"]["tint"].get<std::vector<float>>();
        return std::vector<float>{};
    };
    auto* plain = square("plain", {-3, 0, 0}, {255, 255, 255, 255});
    plain->color = {1, 0.5f, 0.25f, 1};
    auto* tinted = square("tinted", {0, 0, 0}, {255, 255, 255, 255});
    tinted->color = {1, 0.5f, 1, 1};
    tinted->material()->setColor("_Color", {0, 1, 0.5f, 0.5f});
    QuadRenderer* quad = effectQuad("Effects/Overlay");
    Material* overlay = quad->material();
    overlay->setColor("_Color", {0.25f, 0.5f, 0.75f, 1});
    overlay->setFloat("_Ttime", 16); // open: draws nothing over the squares
    FrameImage img = draw();
    EXPECT_EQ(tintOf(*plain), (std::vector<float>{1, 0.5f, 0.25f, 1})) << "no material: its own colour";
    EXPECT_EQ(tintOf(*tinted), (std::vector<float>{0, 0.5f, 0.5f, 0.5f}))
        << "its colour times the material's";
    EXPECT_EQ(tintOf(*quad), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(img.at(640 - 216, 360), (Rgba{255, 128, 64, 255})) << "the plain square is drawn in that tint";
}

} // namespace
} // namespace tobbin::testing
