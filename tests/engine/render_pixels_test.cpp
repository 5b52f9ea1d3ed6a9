// How pictures reach the screen: whole pixels, only the visible part of a copy, baked tints and vector art
// rasterised at the size it is drawn.

#include "engine/render/texture.hpp"
#include "tests/engine/render_test_support.hpp"

#include <SDL.h>

namespace tobbin::testing {
namespace {

class RenderPixels : public RenderTest {
public:
    // A picture w × h whose columns alternate red and green (left half red and right half green when
    // halves is set).
    static std::shared_ptr<Texture> columns(int w, int h, bool halves = false) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool red = halves ? x < w / 2 : x % 2 == 0;
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = red ? 0xFFFF0000u : 0xFF00FF00u;
            }
        return std::make_shared<Texture>(s);
    }
    // A sprite of the picture at 72 pixels per unit (the test camera's), its lower left corner at pixel
    // (x, y) of the screen, drawn `scale` times its size.
    SpriteRenderer* place(std::shared_ptr<Texture> t, float x, float y, float scale = 1) {
        GameObject* g = GameObject::create("picture");
        g->transform().setPosition({(x - 640) / 72, (y - 360) / 72, 0});
        g->transform().setLocalScale({scale, scale, 1});
        auto* r = g->addComponent<SpriteRenderer>();
        r->setSprite(Sprite::create(std::move(t), {0, 0}, 72));
        return r;
    }
};

TEST_F(RenderPixels, APictureAHairOffItsSizeIsCopiedPixelForPixel) {
    camera();
    place(columns(72, 4), 100, 100, 0.9999996f); // 71.99997 pixels wide
    FrameImage img = draw();
    for (int x = 100; x < 172; ++x)
        EXPECT_EQ(img.at(x, 101), x % 2 == 0 ? kRed : kGreen) << "column " << x;
    EXPECT_EQ(img.at(172, 101), kBlack);
}

TEST_F(RenderPixels, AScaledCopyCutByTheScreenEdgeShowsTheRightPart) {
    camera();
    // 36 pixels drawn 72 wide: red on the left half, green on the right.
    place(columns(36, 36, true), -36, 100, 2);  // the red half is off the left edge
    place(columns(36, 36, true), 1244, 300, 2); // the green half is off the right edge
    place(columns(36, 36, true), 600, -36, 2);  // cut at the bottom
    FrameImage img = draw();
    EXPECT_EQ(img.at(0, 130), kGreen);
    EXPECT_EQ(img.at(35, 130), kGreen);
    EXPECT_EQ(img.at(36, 130), kBlack);
    EXPECT_EQ(img.at(1243, 330), kBlack);
    EXPECT_EQ(img.at(1244, 330), kRed);
    EXPECT_EQ(img.at(1279, 330), kRed);
    EXPECT_EQ(img.at(601, 0), kRed);
    EXPECT_EQ(img.at(671, 35), kGreen);
    EXPECT_EQ(img.at(630, 36), kBlack);
}

TEST_F(RenderPixels, SteadyTintsAndMirrorsAreBakedAndLookTheSame) {
    camera({0, 0, 1, 1});
    auto tinted = columns(72, 72, true), mirrored = columns(72, 72, true), fading = columns(72, 72, true);
    place(tinted, 100, 100)->color = {0.5f, 1, 1, 0.6f};
    place(mirrored, 372, 100)->flipX = true; // mirrored about its pivot: drawn from 300 to 372
    SpriteRenderer* fade = place(fading, 500, 100);
    auto pixels = [](const FrameImage& img) {
        std::vector<Rgba> out;
        for (int x : {110, 170, 310, 370, 510, 570})
            out.push_back(img.at(x, 130));
        return out;
    };
    fade->color.a = 0.5f;
    const std::vector<Rgba> first = pixels(draw()); // modulated
    EXPECT_EQ(first[2], kGreen) << "mirrored";
    EXPECT_EQ(first[3], kRed) << "mirrored";
    for (int frame = 0; frame < 4; ++frame) {
        fade->color.a = frame % 2 ? 0.5f : 0.45f;
        std::vector<Rgba> now = pixels(draw());
        if (frame % 2) {
            for (std::size_t i = 0; i < now.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(now[i][c], first[i][c], 1) << "pixel " << i << " frame " << frame;
        }
    }
    EXPECT_EQ(tinted->bakedCount(), 1u);
    EXPECT_EQ(mirrored->bakedCount(), 1u);
    EXPECT_EQ(fading->bakedCount(), 0u) << "a tint that changes every frame is not baked";
}

TEST_F(RenderPixels, VectorArtIsRasterisedOncePerDrawnSize) {
    Camera* cam = camera();
    GameObject* g = GameObject::create("star");
    g->transform().setLocalScale({0.5f, 0.5f, 1});
    auto* r = g->addComponent<SpriteRenderer>();
    r->sprite = AssetRef<Sprite>("art/test/star.svg");
    Sprite& art = *r->sprite.get();
    const glm::vec2 natural = {art.pixelWidth(), art.pixelHeight()};
    auto drawnAt = [&](float scale, float pixelsPerUnit) {
        return glm::ivec2(glm::round(natural / 100.0f * scale * pixelsPerUnit));
    };
    frames(3);
    EXPECT_EQ(art.rasterisations(), 1u);
    EXPECT_FALSE(art.texture->made()) << "its natural size is never drawn";
    const glm::ivec2 small = drawnAt(0.5f, 72);
    EXPECT_EQ(art.textureAt(small.x, small.y, true)->width(), small.x);
    EXPECT_EQ(art.rasterisations(), 1u);

    // A scale animation reuses near sizes; the size it settles at is kept exactly.
    for (int i = 1; i <= 30; ++i) {
        float k = 0.5f + 0.1f * static_cast<float>(i) / 30;
        g->transform().setLocalScale({k, k, 1});
        frames(1);
    }
    const std::size_t animated = art.rasterisations();
    EXPECT_LE(animated, 6u);
    frames(2);
    const std::size_t settled = art.rasterisations();
    EXPECT_LE(settled, animated + 1);
    const glm::ivec2 large = drawnAt(0.6f, 72);
    EXPECT_EQ(art.textureAt(large.x, large.y, true)->width(), large.x);
    frames(3);
    EXPECT_EQ(art.rasterisations(), settled);

    // A new screen scale (as after a resize) rasterises once more.
    cam->orthographicSize = 4;
    frames(3);
    EXPECT_EQ(art.rasterisations(), settled + 1);
}

} // namespace
} // namespace tobbin::testing
