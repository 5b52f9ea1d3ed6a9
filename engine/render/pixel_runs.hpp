#pragma once
// Straight copies of 32-bit ARGB pictures onto a 32-bit xRGB surface, pixel for pixel: clear pixels are
// skipped, opaque ones copied and the others blended over what is there (d + (s - d) · alpha / 256 per
// channel, the surface left opaque). A copy can be tinted (each channel multiplied by the tint's, as baking
// a tint into a picture does) and mirrored.
//
// A picture's runs (per row, its clear pixels left out and the rest cut into opaque and translucent runs)
// copy the same pixels faster; a copy from a picture's runs, from its plain pixels, or from a copy of it
// with the tint and mirroring baked in comes out exactly the same, so which of them is at hand never
// changes what is drawn.

#include <SDL_rect.h>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace tobbin {

constexpr std::uint32_t kUntinted = 0xFFFFFFFFu; // tints: 8-bit red, green, blue, alpha from the top

// c · t / 255 rounded down, for 8-bit c and t.
inline std::uint32_t times(std::uint32_t c, std::uint32_t t) {
    const std::uint32_t n = c * t;
    return (n + 1 + (n >> 8)) >> 8; // n / 255 for n up to 255 · 255
}

// A pixel (ARGB) with a tint multiplied in: each channel c · t / 255, rounded down.
inline std::uint32_t tinted(std::uint32_t p, std::uint32_t rgba) {
    return (times(p >> 24, rgba & 0xFF) << 24) | (times((p >> 16) & 0xFF, rgba >> 24) << 16) |
           (times((p >> 8) & 0xFF, (rgba >> 16) & 0xFF) << 8) | times(p & 0xFF, (rgba >> 8) & 0xFF);
}

class PixelRuns {
public:
    // The runs of a 32-bit ARGB surface's pixels.
    explicit PixelRuns(const SDL_Surface& picture);

    // Copies `part` of the picture to `at` on `target`, within `clip` (target pixels), tinted.
    void copy(const SDL_Rect& part, SDL_Surface& target, SDL_Point at, const SDL_Rect& clip,
              std::uint32_t tint = kUntinted) const;

private:
    struct Run {
        std::uint32_t x;
        std::uint32_t length; // the top bit set for an opaque run
        std::uint32_t first;  // index of its first pixel in pixels_
    };
    static constexpr std::uint32_t kOpaque = 0x80000000u;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> rows_; // the runs of row y are runs_[rows_[y]] up to runs_[rows_[y + 1]]
    std::vector<Run> runs_;
    std::vector<std::uint32_t> pixels_;
};

// Copies `part` of a 32-bit ARGB picture to `at` on `target`, within `clip`, tinted and mirrored (BlitFlip
// bits: the part is mirrored in place), as a copy from its runs (or a baked copy's) would.
void copyPixels(const SDL_Surface& picture, const SDL_Rect& part, int flip, SDL_Surface& target, SDL_Point at,
                const SDL_Rect& clip, std::uint32_t tint = kUntinted);

// The pixels of row y of a 32-bit surface.
std::uint32_t* rowOf(SDL_Surface& s, int y);
const std::uint32_t* rowOf(const SDL_Surface& s, int y);

// Whether straight copies can be made onto this surface (32 bits a pixel, red, green and blue in the low
// three bytes).
bool copiesOnto(const SDL_Surface& target);

} // namespace tobbin
