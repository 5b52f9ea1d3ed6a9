#include "engine/core/resources.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/engine_fixture.hpp"

#include <SDL.h>
#include <chrono>
#include <cstring>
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

} // namespace
} // namespace tobbin::testing
