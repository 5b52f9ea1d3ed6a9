#include "engine/core/resources.hpp"
#include "engine/platform/image_io.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/engine_fixture.hpp"

#include <SDL.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tobbin::testing {
namespace {

using ImagePrefetchTest = EngineTest;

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
    auto sprite = Sprite::load("art/sandbox/ball.svg", 1.0f);
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->placeholder);
    EXPECT_FLOAT_EQ(sprite->pixelWidth(), 80);
}

TEST_F(ImagePrefetchTest, PicturesForLaterWaitForTheFrameAndGoAfterThoseWantedSoon) {
    auto* prefetch = ImagePrefetch::instance();
    const std::string later = "art/sandbox/crate.svg", soon = "art/sandbox/ball.svg";
    prefetch->request(later, ImagePrefetch::When::Later);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(prefetch->take(later), nullptr) << "read before the frame that asked for it was drawn";
    prefetch->request(later, ImagePrefetch::When::Later);
    prefetch->request(soon, ImagePrefetch::When::Later);
    prefetch->request(soon); // asked for soon after all: no longer waits
    while (prefetch->pending() > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SDL_Surface* s = prefetch->take(soon);
    EXPECT_NE(s, nullptr);
    SDL_FreeSurface(s);
    frames(1);
    while (prefetch->pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s = prefetch->take(later);
    EXPECT_NE(s, nullptr) << "read once the frame was drawn";
    SDL_FreeSurface(s);
}

TEST_F(ImagePrefetchTest, TheSizeOfVectorArtIsReadWithoutRasterisingItAsTheRasteriserSizesIt) {
    namespace fs = std::filesystem;
    std::size_t checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(engine->dataDir() / "art")) {
        if (e.path().extension() != ".svg")
            continue;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::svgSize(e.path().string(), w, h)) << e.path();
        SDL_Surface* s = Sprite::rasterise(e.path().string(), 1.0f);
        ASSERT_NE(s, nullptr) << e.path();
        EXPECT_EQ(w, s->w) << e.path();
        EXPECT_EQ(h, s->h) << e.path();
        SDL_FreeSurface(s);
        ++checked;
    }
    EXPECT_GT(checked, 20u);
    // Sizes the rasteriser works out for itself are left to it.
    const fs::path file = fs::temp_directory_path() / "tobbin_svg_size_test.svg";
    struct Case {
        const char* root;
        bool read;
        int w, h;
    };
    for (const Case& c : {Case{R"(<svg stroke-width="3" width="10.5px" height = '7'>)", true, 11, 7},
                          Case{R"(<svg width="10mm" height="7">)", false, 0, 0},
                          Case{R"(<svg width="100%" height="7">)", false, 0, 0},
                          Case{R"(<svg stroke-width="3" height="7">)", false, 0, 0},
                          Case{R"(<svg viewBox="0 0 10 7">)", false, 0, 0}, Case{"<svg", false, 0, 0}}) {
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n" << c.root << "</svg>\n";
        int w = 0, h = 0;
        EXPECT_EQ(platform::svgSize(file.string(), w, h), c.read) << c.root;
        if (c.read) {
            EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(c.w, c.h)) << c.root;
        }
    }
    fs::remove(file);
    int w = 0, h = 0;
    EXPECT_FALSE(platform::svgSize((fs::temp_directory_path() / "no_such_art.svg").string(), w, h));
}

} // namespace
} // namespace tobbin::testing
