// Copies pixel for pixel onto a surface: from a picture's runs, from its plain pixels mirrored and tinted on
// the way, or from a mirrored copy of it, the same pixels land, and only within the clip and the target.

#include "engine/render/pixel_runs.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace tobbin::testing {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The returned pointer owns the surface and frees it through SDL.
Surface surface(int w, int h, Uint32 format) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), SDL_FreeSurface};
}

// For 32-bit surfaces only, with no bounds check. The pitch is in bytes and may include padding,
// so a quarter of it, not the width, is the step between rows.
Uint32& at(SDL_Surface& s, int x, int y) {
    return static_cast<Uint32*>(s.pixels)[y * s.pitch / 4 + x];
}

// Row by row without padding, so pixel (x, y) sits at y * w + x, which the check against the
// background relies on.
std::vector<Uint32> pixelsOf(SDL_Surface& s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            out.push_back(at(s, x, y));
    return out;
}

// The picture mirrored as the flip bits say.
Surface mirrored(SDL_Surface& picture, int flip) {
    Surface out = surface(picture.w, picture.h, SDL_PIXELFORMAT_ARGB8888);
    // Bit 1 swaps left and right, bit 2 top and bottom. In a 23-pixel row, column 0 is then read
    // from column 22.
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            at(*out, x, y) =
                at(picture, (flip & 1) ? picture.w - 1 - x : x, (flip & 2) ? picture.h - 1 - y : y);
    return out;
}

TEST(PixelRuns, RunsPlainPixelsAndAMirroredCopyLandTheSamePixelsWithinTheClip) {
    // A fixed seed lets a failing round be repeated.
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Alphas clear, opaque and in between, in stretches long enough for clear runs of four and more.
    Surface picture = surface(23, 9, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w;) {
            // Kind 0 is clear, 1 opaque and 2 translucent with a new alpha for each pixel.
            // Neighbouring stretches of one kind join, so runs can exceed six.
            const int kind = pick(0, 2), length = pick(1, 6);
            for (int k = 0; k < length && x < picture->w; ++k, ++x) {
                const Uint32 a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<Uint32>(pick(1, 254));
                // Clear pixels get random colours as well, so a copy that let them through would
                // show.
                at(*picture, x, y) = (a << 24) | (static_cast<Uint32>(pick(0, 0xFFFFFF)));
            }
        }
    Surface background = surface(30, 14, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(copiesOnto(*background));
    for (int y = 0; y < background->h; ++y)
        for (int x = 0; x < background->w; ++x)
            at(*background, x, y) = 0xFF000000u | static_cast<Uint32>(pick(0, 0xFFFFFF));
    const std::vector<Uint32> before = pixelsOf(*background);
    const Uint32 tints[] = {kUntinted, 0x80C0FFFFu, 0xFF4020A0u, 0x10203001u};

    for (int round = 0; round < 400; ++round) {
        const int flip = pick(0, 3);
        const Uint32 tint = tints[pick(0, 3)];
        SDL_Rect part{pick(0, picture->w - 1), pick(0, picture->h - 1), 0, 0};
        // The part is at least one pixel and stays inside the picture: from x = 20 of 23 the width
        // is 1 to 3.
        part.w = pick(1, picture->w - part.x);
        part.h = pick(1, picture->h - part.y);
        // At either extreme the copy lies wholly off the target and nothing may land.
        const SDL_Point to{pick(-part.w, background->w), pick(-part.h, background->h)};
        // The clip may be empty, begin off the target or reach past its far edge.
        const SDL_Rect clip{pick(-5, background->w), pick(-5, background->h), pick(0, 40), pick(0, 20)};
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " flip " << flip << " tint " << std::hex << tint);

        // The same part of the mirrored copy: mirrored in place, as a baked copy's part is.
        Surface flipped = mirrored(*picture, flip);
        SDL_Rect flippedPart = part;
        // Columns 2 to 6 of 23 become 16 to 20 when mirrored, and 23 - 2 - 5 = 16.
        if (flip & 1)
            flippedPart.x = picture->w - part.x - part.w;
        if (flip & 2)
            flippedPart.y = picture->h - part.y - part.h;

        Surface plain = surface(background->w, background->h, SDL_PIXELFORMAT_RGB888);
        Surface baked = surface(background->w, background->h, SDL_PIXELFORMAT_RGB888);
        Surface runs = surface(background->w, background->h, SDL_PIXELFORMAT_RGB888);
        // Each target starts from the same background, so any difference afterwards comes from the
        // copying.
        for (SDL_Surface* s : {plain.get(), baked.get(), runs.get()})
            SDL_BlitSurface(background.get(), nullptr, s, nullptr);
        copyPixels(*picture, part, flip, *plain, to, clip, tint);
        copyPixels(*flipped, flippedPart, 0, *baked, to, clip, tint);
        // This call takes no flip, so the runs are built from the mirrored picture and use its
        // part.
        PixelRuns(*flipped).copy(flippedPart, *runs, to, clip, tint);

        const std::vector<Uint32> drawn = pixelsOf(*plain);
        ASSERT_EQ(pixelsOf(*baked), drawn);
        ASSERT_EQ(pixelsOf(*runs), drawn);
        for (int y = 0; y < background->h; ++y)
            for (int x = 0; x < background->w; ++x) {
                // Ends are exclusive: column clip.x + clip.w is already outside, and a clip of
                // zero width leaves no pixel within.
                const bool within = x >= clip.x && x < clip.x + clip.w && y >= clip.y &&
                                    y < clip.y + clip.h && x >= to.x && x < to.x + part.w && y >= to.y &&
                                    y < to.y + part.h;
                const std::size_t i = static_cast<std::size_t>(y * background->w + x);
                // Pixels within were compared between the three ways above; here the rest must
                // still equal the background.
                if (!within) {
                    ASSERT_EQ(drawn[i], before[i]) << "outside the copy or the clip at " << x << ", " << y;
                }
            }
    }
}

} // namespace
} // namespace tobbin::testing
