// How pictures reach the screen: whole pixels, only the visible part of a copy, baked tints, straight copies
// blitted directly and vector art rasterised at the size it is drawn.

#include "engine/core/resources.hpp"
#include "engine/render/blit.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/pixel_work.hpp"
#include "engine/render/quad_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/render_test_support.hpp"

#include <SDL.h>
#include <chrono>
#include <thread>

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

// Copies drawn pixel for pixel come out exactly the same before and after their picture's runs and baked
// copy are made in the background (the test waits for that work after each frame); a turned copy, drawn by
// the renderer, within its rounding.
TEST_F(RenderPixels, SteadyTintsAndMirrorsAreBakedAndLookTheSame) {
    camera({0, 0, 1, 1});
    auto tinted = columns(72, 72, true), mirrored = columns(72, 72, true), fading = columns(72, 72, true),
         turning = columns(72, 72, true), both = columns(72, 72, true), night = columns(72, 72, true);
    place(tinted, 100, 100)->color = {0.5f, 1, 1, 0.6f};
    place(night, 180, 100)->color = {0.5f, 0.56f, 0.82f, 1};
    SpriteRenderer* turned = place(turning, 700, 100);
    turned->color = {0.5f, 1, 1, 0.6f};
    turned->transform().setEulerAngles({0, 0, 20}); // about its lower left corner
    place(mirrored, 372, 100)->flipX = true;        // mirrored about its pivot: drawn from 300 to 372
    SpriteRenderer* fade = place(fading, 500, 100);
    SpriteRenderer* cut = place(both, -20, 100); // mirrored, tinted and cut by the screen's left edge
    cut->flipX = true;
    cut->color = {1, 0.5f, 0.8f, 0.7f};
    auto pixels = [](const FrameImage& img) {
        std::vector<Rgba> out;
        for (int x : {110, 170, 310, 370, 510, 570})
            out.push_back(img.at(x, 130));
        out.push_back(img.at(705, 140)); // in the turned picture's red half
        return out;
    };
    auto straightPart = [](const FrameImage& img) { // all but the fading copy
        std::vector<std::uint8_t> out;
        for (int y = 90; y < 190; ++y)
            for (int x = 0; x < 660; ++x)
                if (x < 495 || x >= 580)
                    for (std::uint8_t c : img.at(x, y))
                        out.push_back(c);
        return out;
    };
    fade->color.a = 0.5f;
    const FrameImage firstImage = draw(); // modulated, mirrored on the way
    const std::vector<Rgba> first = pixels(firstImage);
    EXPECT_EQ(first[2], kGreen) << "mirrored";
    EXPECT_EQ(first[3], kRed) << "mirrored";
    EXPECT_EQ(first[6], first[0]) << "turned, it is tinted as the straight copy is";
    for (int frame = 0; frame < 4; ++frame) {
        pixel_work::finish();
        fade->color.a = frame % 2 ? 0.5f : 0.45f;
        const FrameImage img = draw();
        std::vector<Rgba> now = pixels(img);
        EXPECT_EQ(straightPart(img), straightPart(firstImage)) << "frame " << frame;
        if (frame % 2) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(now[6][c], first[6][c], 1) << "turned, frame " << frame;
        }
    }
    EXPECT_EQ(tinted->bakedCount(), 1u);
    EXPECT_EQ(turning->bakedCount(), 1u);
    EXPECT_EQ(mirrored->bakedCount(), 1u);
    EXPECT_EQ(both->bakedCount(), 1u);
    EXPECT_EQ(night->bakedCount(), 1u);
    EXPECT_EQ(fading->bakedCount(), 0u) << "a tint that changes every frame is not baked";
}

// A copy drawn pixel for pixel is copied directly onto the screen and looks as the renderer's copy does: the
// same where the picture is clear or opaque, within SDL's rounding where it blends (the renderer's blender
// comes out up to 2 lower); cut at each edge of the screen and of a clip rectangle, in order with what the
// renderer draws around it; the same pixels from the picture's runs as from its plain pixels.
TEST_F(RenderPixels, StraightCopiesAreBlittedDirectlyAndLookLikeTheRenderersCopies) {
    RenderSystem* rs = RenderSystem::instance();
    const int w = rs->width(), h = rs->height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::shared_ptr<SDL_Renderer> plain(SDL_CreateSoftwareRenderer(surface), SDL_DestroyRenderer);
    // 40 × 30: a clear border, a translucent ring within it and an opaque middle, red and green halves.
    auto picture = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool clear = x < 3 || x >= 37 || y < 3 || y >= 27,
                           ring = x < 6 || x >= 34 || y < 6 || y >= 24;
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = clear    ? 0
                                                                        : ring   ? 0x64FAF0E6u
                                                                        : x < 20 ? 0xFFC81E1Eu
                                                                                 : 0xFF1EC83Cu;
            }
        return std::make_shared<Texture>(s);
    };
    auto straight = picture(), faded = picture();
    auto opaque = Texture::solid(8, 8, 10, 250, 10);
    auto drawAll = [&](const std::shared_ptr<SDL_Renderer>& r) {
        SDL_SetRenderDrawColor(r.get(), 40, 90, 160, 255);
        SDL_RenderClear(r.get());
        const SDL_FPoint places[] = {{100, 100},
                                     {-17, 200},
                                     {static_cast<float>(w) - 25, 300},
                                     {400, -12},
                                     {500, static_cast<float>(h) - 14}};
        for (SDL_FPoint at : places)
            blit(r, *straight, {.dst = {at.x, at.y, 40, 30}});
        const SDL_Rect clip{600, 400, 25, 20};
        SDL_RenderSetClipRect(r.get(), &clip);
        blit(r, *straight, {.dst = {590, 395, 40, 30}});
        SDL_RenderSetClipRect(r.get(), nullptr);
        SDL_SetRenderDrawColor(r.get(), 250, 200, 0, 255);
        const SDL_Rect fill{110, 110, 20, 20};
        SDL_RenderFillRect(r.get(), &fill);
        blit(r, *straight, {.dst = {120, 120, 40, 30}});
        blit(r, *faded, {.dst = {800, 100, 40, 30}, .tint = {1, 1, 1, 0.5f}});
        blit(r, *opaque, {.dst = {300, 300, 8, 8}});
        // Mirrored and tinted on the way, cut by the left and the bottom edge.
        blit(r, *faded, {.dst = {-13, 420, 40, 30}, .tint = {1, 0.5f, 0.8f, 0.7f}, .flip = kFlipX});
        blit(r, *faded,
             {.dst = {700, static_cast<float>(h) - 9, 40, 30}, .tint = {0.6f, 1, 1, 1}, .flip = kFlipY});
    };
    drawAll(plain);
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(w * h) * 4);
    ASSERT_EQ(SDL_RenderReadPixels(plain.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, expected.data(), w * 4),
              0);
    pixel_work::finish();
    EXPECT_FALSE(straight->hasRuns()) << "another renderer's copies go through it";
    drawAll(rs->renderer());
    const FrameImage plainPixels = rs->readFrame();
    pixel_work::finish();
    EXPECT_TRUE(straight->hasRuns());
    EXPECT_TRUE(faded->hasRuns());
    drawAll(rs->renderer());
    const FrameImage img = rs->readFrame();
    EXPECT_EQ(img.rgba, plainPixels.rgba);
    int worst = 0, differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i % 4 != 3 && img.rgba[i] != expected[i]) {
            worst = std::max(worst, std::abs(img.rgba[i] - expected[i]));
            ++differing;
        }
    EXPECT_LE(worst, 2);
    EXPECT_GT(differing, 0) << "the blended ring is drawn by SDL's other blender";
    EXPECT_EQ(img.at(115, h - 1 - 115), (Rgba{250, 200, 0, 255}))
        << "the fill is drawn over the copy below it";
    EXPECT_EQ(img.at(130, h - 1 - 130), (Rgba{200, 30, 30, 255}))
        << "the copy drawn after the fill is above it";
    SDL_FreeSurface(surface);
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

// Before the first frame, the art in view is rasterised at the size it is drawn and its copy for the screen
// made; the first frame then makes nothing new, and looks as it would have without.
TEST_F(RenderPixels, TheFirstFramesArtIsMadeReadyBeforeIt) {
    camera();
    std::vector<SpriteRenderer*> shown;
    for (const char* file : {"star.svg", "hill.svg"}) {
        GameObject* g = GameObject::create(file);
        g->transform().setPosition({shown.empty() ? -3.0f : 3.0f, 0, 0});
        shown.push_back(g->addComponent<SpriteRenderer>());
        shown.back()->sprite = AssetRef<Sprite>(std::string("art/test/") + file);
    }
    RenderSystem::instance()->prepareFirstFrame();
    auto drawnSize = [](SpriteRenderer* r) {
        const Sprite& s = *r->sprite.get();
        return glm::ivec2(glm::round(glm::vec2(s.pixelWidth(), s.pixelHeight()) * 0.72f));
    };
    for (SpriteRenderer* r : shown) {
        SCOPED_TRACE(r->gameObject().name());
        Sprite& s = *r->sprite.get();
        ASSERT_EQ(s.rasterisations(), 1u);
        const glm::ivec2 at = drawnSize(r);
        EXPECT_TRUE(s.textureAt(at.x, at.y, true, false)->hasRuns());
    }
    const FrameImage first = draw();
    for (SpriteRenderer* r : shown)
        EXPECT_EQ(r->sprite->rasterisations(), 1u) << r->gameObject().name();
    EXPECT_EQ(first.rgba, draw().rgba);
}

// What stands just outside the view, under a closed overlay, or in view on an inactive object (shown by a
// switch), has its picture rasterised at the size it will be drawn and its steady tint baked before it is
// first drawn, which then makes nothing new; a size that keeps changing there is not asked for at every
// step, and what stands far away is left alone.
TEST_F(RenderPixels, ArtAboutToBeShownIsMadeReadyBeforeItsFirstDraw) {
    camera({0, 0, 1, 1}); // sees |x| <= 8.9
    auto art = [&](const std::string& file, glm::vec3 at, const char* layer = "Default") {
        GameObject* g = GameObject::create(file);
        g->transform().setPosition(at);
        auto* r = g->addComponent<SpriteRenderer>();
        r->sprite = AssetRef<Sprite>("art/test/" + file);
        r->color = {1, 0.5f, 0.5f, 1};
        r->sortingLayerName = layer;
        return r;
    };
    SpriteRenderer* beside = art("star.svg", {11, 0, 0});
    SpriteRenderer* hidden = art("circle.svg", {0, 0, 0}, "Back");
    SpriteRenderer* growing = art("cloud.svg", {-11, 0, 0});
    SpriteRenderer* far = art("hill.svg", {60, 0, 0});
    SpriteRenderer* dormant = art("square.svg", {3, 2, 0});
    dormant->gameObject().setActive(false);
    GameObject* cover = GameObject::create("cover");
    cover->transform().setLocalScale({1280.0f / 72, 10, 1});
    auto* quad = cover->addComponent<QuadRenderer>();
    quad->materialAsset = AssetRef<Material>("Effects/Overlay");
    quad->sortingLayerName = "Front";
    quad->material()->setFloat("_Ttime", 0);
    // The size each is drawn at: 72 pixels per unit instead of the art's 100.
    auto shown = [](SpriteRenderer* r) {
        const Sprite& s = *r->sprite.get();
        return glm::ivec2(glm::round(glm::vec2(s.pixelWidth(), s.pixelHeight()) * 0.72f *
                                     glm::vec2(r->transform().localScale())));
    };
    auto ready = [&](SpriteRenderer* r) {
        Sprite& s = *r->sprite.get();
        const glm::ivec2 at = shown(r);
        return s.rasterisations() == 1 && s.textureAt(at.x, at.y, true)->bakedCount() == 1;
    };
    std::vector<glm::ivec2> growingSizes;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; std::chrono::steady_clock::now() < until &&
                    (i < 20 || !ready(beside) || !ready(hidden) || !ready(dormant));
         ++i) {
        const float k = 1 + 0.01f * static_cast<float>(i);
        growing->transform().setLocalScale({k, k, 1});
        growingSizes.push_back(shown(growing));
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (SpriteRenderer* r : {beside, hidden, dormant}) {
        SCOPED_TRACE(r->gameObject().name());
        EXPECT_TRUE(ready(r));
    }
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    while (prefetch->pending() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (glm::ivec2 size : growingSizes)
        EXPECT_EQ(prefetch->takeIfReady(growing->sprite.path, size.x, size.y), nullptr) << size.x;
    EXPECT_EQ(growing->sprite->rasterisations(), 0u);
    EXPECT_FALSE(prefetch->ready(far->sprite.path));
    EXPECT_EQ(far->sprite->rasterisations(), 0u);

    quad->material()->setFloat("_Ttime", 16); // open
    beside->transform().setPosition({5, 0, 0});
    dormant->gameObject().setActive(true);
    draw();
    for (SpriteRenderer* r : {beside, hidden, dormant}) {
        SCOPED_TRACE(r->gameObject().name());
        EXPECT_TRUE(ready(r)) << "its first draw made nothing new";
    }
}

// A template's prototype stands outside every scene and is never shown as it is: its art is not made ahead,
// however near the view it stands.
TEST_F(RenderPixels, NoArtIsMadeAheadForATemplatesPrototype) {
    camera({0, 0, 1, 1});
    GameObject* prototype = engine->resources().prototype("props/Sunflower");
    ASSERT_NE(prototype, nullptr);
    auto* r = prototype->getComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 20; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    ASSERT_NE(prefetch, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (prefetch->pending() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(r->sprite->rasterisations(), 0u);
    EXPECT_FALSE(prefetch->ready(r->sprite.path));
}

} // namespace
} // namespace tobbin::testing
