/*
 * Checks that pictures read ahead of time match those read directly, and that requests are served
 * in the right order. The first four tests go through the shared ImagePrefetch instance: they
 * queue paths, poll pending() while the reading goes on, then claim surfaces with take() or
 * takeIfReady(), or ask ready(). Surfaces claimed or rasterised here belong to the test, which
 * frees them. The last two tests leave the queue aside and check the SVG size reader and the
 * banded rasteriser against plain whole-picture rasterising.
 */
#include "engine/core/resources.hpp"
#include "engine/platform/image_io.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/svg_raster.hpp"
#include "tests/support/engine_fixture.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace tobbin::testing {
namespace {

using ImagePrefetchTest = EngineTest;

// Compares row by row, and only the w * BytesPerPixel bytes that hold pixels: two surfaces of one
// size may have different pitches, and the padding at a row's end has no defined content. A null
// on either side gives false, even when both are null, so two failed loads never pass as equal.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                        static_cast<char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w * a->format->BytesPerPixel)) != 0)
            return false;
    return true;
}

TEST_F(ImagePrefetchTest, GivesThePictureLoadingItWouldGiveAndNothingForUnrequestedOnes) {
    auto* prefetch = ImagePrefetch::instance();
    ASSERT_NE(prefetch, nullptr);
    const std::string path = "art/sandbox/crate.svg";
    prefetch->request(path);
    // Waiting for the queue to empty first means take() below is tested on a picture that has
    // already been read.
    while (prefetch->pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SDL_Surface* prefetched = prefetch->take(path);
    SDL_Surface* direct = Sprite::rasterise(engine->resources().fullPath(path).string(), 1.0f);
    EXPECT_TRUE(samePixels(prefetched, direct));
    EXPECT_EQ(prefetch->take(path), nullptr);                   // taken once
    EXPECT_EQ(prefetch->take("art/sandbox/ball.svg"), nullptr); // never requested
    SDL_FreeSurface(prefetched);
    SDL_FreeSurface(direct);
    // A sprite loaded through the prefetch queue is the usual sprite.
    prefetch->request("art/sandbox/ball.svg");
    // No wait here, unlike above: the load has to give the finished sprite whether or not the
    // request has been served yet.
    auto sprite = Sprite::load("art/sandbox/ball.svg", 1.0f);
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->placeholder);
    EXPECT_FLOAT_EQ(sprite->pixelWidth(), 80);
}

TEST_F(ImagePrefetchTest, PicturesForLaterWaitForTheFrameAndGoAfterThoseWantedSoon) {
    auto* prefetch = ImagePrefetch::instance();
    const std::string later = "art/sandbox/crate.svg", soon = "art/sandbox/ball.svg";
    prefetch->request(later, ImagePrefetch::When::Later);
    // Long enough for a reader that wrongly ignored Later to have finished the picture, which the
    // next check would then see.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(prefetch->take(later), nullptr) << "read before the frame that asked for it was drawn";
    prefetch->request(later, ImagePrefetch::When::Later);
    prefetch->request(soon, ImagePrefetch::When::Later);
    prefetch->request(soon); // asked for soon after all: no longer waits
    // The count stops at 1, not 0, because the picture for later is held until a frame is drawn;
    // waiting for 0 here would never end.
    while (prefetch->pending() > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SDL_Surface* s = prefetch->take(soon);
    EXPECT_NE(s, nullptr);
    SDL_FreeSurface(s);
    // Drawing one frame is what lets the held picture go, so the loop below can reach 0.
    frames(1);
    while (prefetch->pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s = prefetch->take(later);
    EXPECT_NE(s, nullptr) << "read once the frame was drawn";
    SDL_FreeSurface(s);
}

// Pictures of things about to be shown are read without waiting for the frame to be drawn, and asking for
// one later again does not hold it back; a size that nobody takes or asks for again is dropped in time.
TEST_F(ImagePrefetchTest, PicturesAheadAreReadAtOnceAndSizesNobodyWantsAreDropped) {
    auto* prefetch = ImagePrefetch::instance();
    const std::string crate = "art/sandbox/crate.svg", ball = "art/sandbox/ball.svg";
    prefetch->request(crate, ImagePrefetch::When::Ahead);
    prefetch->request(crate, ImagePrefetch::When::Later);
    prefetch->request(ball, 40, 40, ImagePrefetch::When::Ahead);
    prefetch->request(ball, 30, 30, ImagePrefetch::When::Ahead);
    // The deadline turns a request that is never served into a failed check instead of a hung test
    // run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (prefetch->pending() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(prefetch->ready(crate)) << "read before any frame was drawn";
    // Runs kKeepFrames + 1 frames, one more than the limit. The 40 x 40 size is asked for again
    // before every frame and so stays, while the 30 x 30 one goes unmentioned throughout and has
    // to be gone afterwards.
    for (std::uint64_t i = 0; i <= ImagePrefetch::kKeepFrames; ++i) {
        prefetch->request(ball, 40, 40, ImagePrefetch::When::Ahead); // still wanted
        frames(1);
    }
    SDL_Surface* wanted = prefetch->takeIfReady(ball, 40, 40);
    EXPECT_NE(wanted, nullptr);
    EXPECT_EQ(prefetch->takeIfReady(ball, 30, 30), nullptr) << "kept though nobody asked for it again";
    EXPECT_TRUE(prefetch->ready(crate)) << "pictures at their own size are kept until taken";
    SDL_FreeSurface(wanted);
}

// What stands just outside the first view is read before the first frames bring it in, not only once they
// have begun (frames drawn back to back would reach it first).
TEST_F(ImagePrefetchTest, TheFirstFramesPreparationAsksForWhatStandsJustOutsideTheView) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    // The view is 7.2 units high, so 720 pixels give 100 a unit, and the half width is 3.6 * 1280
    // / 720 = 6.4 units.
    cam->addComponent<Camera>()->orthographicSize = 3.6f; // 100 pixels a unit: art at its own size
    auto sprite = [](const char* path, float x) {
        GameObject* g = GameObject::create(path);
        g->transform().setPosition({x, 0, 0});
        g->addComponent<SpriteRenderer>()->sprite = AssetRef<Sprite>(path);
    };
    sprite("art/sandbox/ball.svg", 0);     // in view
    sprite("art/sandbox/crate.svg", 8.5f); // beyond the right edge (6.4), within half a view of it
    // No frame is drawn in this test, so the crate can only become ready through this call.
    RenderSystem::instance()->prepareFirstFrame();
    auto* prefetch = ImagePrefetch::instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (prefetch->pending() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(prefetch->ready("art/sandbox/crate.svg"));
}

TEST_F(ImagePrefetchTest, TheSizeOfVectorArtIsReadWithoutRasterisingItAsTheRasteriserSizesIt) {
    namespace fs = std::filesystem;
    const auto sameAsRasterised = [](const std::string& file, glm::vec2 size) {
        SDL_Surface* s = Sprite::rasterise(file, 1.0f);
        ASSERT_NE(s, nullptr) << file;
        // The reader gives fractional sizes while a surface has whole pixels, so sizes are rounded
        // up before comparing: 10.5 x 7 must match an 11 x 7 surface.
        EXPECT_EQ(glm::ivec2(std::ceil(size.x), std::ceil(size.y)), glm::ivec2(s->w, s->h)) << file;
        SDL_FreeSurface(s);
    };
    std::size_t checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(engine->dataDir() / "art")) {
        if (e.path().extension() != ".svg")
            continue;
        glm::vec2 size(0);
        ASSERT_TRUE(platform::svgSize(e.path().string(), size.x, size.y)) << e.path();
        sameAsRasterised(e.path().string(), size);
        ++checked;
    }
    // Keeps the loop from passing just because it found few or no files.
    EXPECT_GT(checked, 20u);
    // Units, a viewBox for what is missing or relative, a comment before the root; no size at all.
    const fs::path file = fs::temp_directory_path() / "tobbin_svg_size_test.svg";
    struct Case {
        const char* root;
        bool read;
        float w, h;
    };
    // Lengths convert at 96 pixels an inch: 10mm is 10 / 25.4 * 96 = 37.795 and 0.5in is 48. The
    // stroke-width cases make sure that its ending is not taken for the width attribute.
    for (const Case& c :
         {Case{R"(<svg stroke-width="3" width="10.5px" height = '7'>)", true, 10.5f, 7},
          Case{R"(<svg width="10mm" height="0.5in">)", true, 37.795f, 48},
          Case{R"(<!-- <svg width="1"> --><svg width="100%" height="7" viewBox="0,0 30,9">)", true, 30, 7},
          Case{R"(<svg viewBox="0 0 10 7">)", true, 10, 7},
          Case{R"(<svg width="+6" viewBox="-1 +0 +12.5,+7">)", true, 6, 7},
          Case{R"(<svg width="100%" height="7">)", false, 0, 0},
          Case{R"(<svg stroke-width="3" height="7">)", false, 0, 0}, Case{"<svg", false, 0, 0}}) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // svgSize opens the file.
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n" << c.root << "</svg>\n";
        glm::vec2 size(0);
        EXPECT_EQ(platform::svgSize(file.string(), size.x, size.y), c.read) << c.root;
        if (c.read) {
            EXPECT_NEAR(size.x, c.w, 0.01f) << c.root;
            EXPECT_NEAR(size.y, c.h, 0.01f) << c.root;
            sameAsRasterised(file.string(), size);
        }
    }
    fs::remove(file);
    glm::vec2 size(0);
    EXPECT_FALSE(platform::svgSize((fs::temp_directory_path() / "no_such_art.svg").string(), size.x, size.y));
}

TEST_F(ImagePrefetchTest, BigArtRasterisedInBandsOnSeveralThreadsIsTheSamePicture) {
    std::ifstream in(engine->dataDir() / "art" / "town" / "hills.svg", std::ios::binary);
    const std::string hills{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A viewBox that does not map a unit to a pixel cannot be cut: it is rasterised whole.
    std::string stretched = hills;
    stretched.replace(stretched.find("viewBox=\"0 0 800 300\""), 22, "viewBox=\"0 0 400 300\"");
    struct Case {
        const std::string* art;
        int width, height;
    };
    // 1600 x 600 is exactly twice the 800 x 300 viewBox; 2401 x 899 scales by uneven fractions and
    // does not divide evenly into bands; 1000 x 700 changes the proportions.
    for (const Case& c : {Case{&hills, 1600, 600}, Case{&hills, 2401, 899}, Case{&hills, 1000, 700},
                          Case{&stretched, 1600, 600}}) {
        // One band gives the reference picture, kept for both band counts below.
        SDL_Surface* whole = rasteriseSvgText(*c.art, c.width, c.height, 1);
        for (int bands : {3, 4}) {
            SDL_Surface* cut = rasteriseSvgText(*c.art, c.width, c.height, bands);
            ASSERT_TRUE(whole && cut);
            EXPECT_EQ(cut->w, c.width);
            EXPECT_EQ(cut->h, c.height);
            // Compared as they show (colour times alpha: the rasteriser gives transparent pixels the colour
            // of their neighbours); where the bands meet, an edge's coverage may round the other way.
            int differing = 0, worst = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // Pitch is in bytes, so it is divided by 4 to step through 32-bit pixels.
                    const Uint32 a = static_cast<Uint32*>(whole->pixels)[y * whole->pitch / 4 + x],
                                 b = static_cast<Uint32*>(cut->pixels)[y * cut->pitch / 4 + x];
                    // Alpha sits in the top byte and is compared as it is; a colour of 200 at
                    // alpha 51 counts as 200 * 51 / 255 = 40, and at alpha 0 any colour counts as
                    // 0.
                    auto shown = [](Uint32 p, int shift) {
                        const int alpha = static_cast<int>(p >> 24),
                                  v = static_cast<int>((p >> shift) & 0xFF);
                        return shift == 24 ? alpha : v * alpha / 255;
                    };
                    int d = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        d = std::max(d, std::abs(shown(a, shift) - shown(b, shift)));
                    differing += d > 0;
                    worst = std::max(worst, d);
                }
            EXPECT_LE(worst, 4) << c.width << " x " << c.height << " in " << bands << " bands";
            // One pixel in a thousand may differ: 960 of the 960000 in a 1600 x 600 picture.
            EXPECT_LE(differing, c.width * c.height / 1000)
                << c.width << " x " << c.height << " in " << bands;
            // With no cuts there are no seams to excuse, so here the raw bytes must match, hidden
            // colours included.
            if (c.art == &stretched) {
                EXPECT_TRUE(samePixels(whole, cut)) << "rasterised whole";
            }
            SDL_FreeSurface(cut);
        }
        SDL_FreeSurface(whole);
    }
    // Asks the cutter directly, since equal pixels alone would not show whether the art had been
    // cut.
    EXPECT_FALSE(platform::svgBand(stretched, 2, 0, 100)) << "cut though its viewBox stretches it";
    EXPECT_TRUE(platform::svgBand(hills, 2, 0, 100));
}

} // namespace
} // namespace tobbin::testing
