#include "engine/render/pixel_runs.hpp"

#include <SDL_surface.h>
#include <algorithm>
#include <cstring>

namespace tobbin {
namespace {

// A pixel with an alpha strictly between clear and opaque, blended over d; the two outer channels are
// worked on side by side, the middle one alone.
inline void blend(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    std::uint32_t outer = d & 0xFF00FFu, middle = d & 0xFF00u;
    outer = (outer + (((s & 0xFF00FFu) - outer) * a >> 8)) & 0xFF00FFu;
    middle = (middle + (((s & 0xFF00u) - middle) * a >> 8)) & 0xFF00u;
    d = outer | middle | 0xFF000000u;
}

inline void put(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0xFF)
        d = s;
    else if (a != 0)
        blend(d, s);
}

// Opaque pixels tinted by an opaque tint, which leaves them opaque (a loop the compiler runs on several
// pixels at once).
void tintOpaque(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t tint) {
    const std::uint32_t r = tint >> 24, g = (tint >> 16) & 0xFF, b = (tint >> 8) & 0xFF;
    for (int k = 0; k < n; ++k) {
        const std::uint32_t p = src[k];
        dst[k] = 0xFF000000u | (times((p >> 16) & 0xFF, r) << 16) | (times((p >> 8) & 0xFF, g) << 8) |
                 times(p & 0xFF, b);
    }
}

// Which pixels of a part (0 .. length along one axis) a copy draws: those landing within [lo, hi) of the
// target and taken from within [0, size) of the picture.
struct Range {
    int from, to;
    bool empty() const { return to <= from; }
};
Range drawn(int partAt, int length, bool mirrored, int size, int at, int lo, int hi) {
    Range r{std::max(0, lo - at), std::min(length, hi - at)};
    // The picture's pixel for part pixel i: partAt + i, or mirrored partAt + length - 1 - i.
    const int first = mirrored ? partAt + length - size : -partAt;
    r.from = std::max(r.from, first);
    r.to = std::min(r.to, first + size);
    return r;
}

// The target's pixels a copy may touch: the clip rectangle within the target.
void limits(const SDL_Surface& target, const SDL_Rect& clip, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(0, clip.x);
    y0 = std::max(0, clip.y);
    x1 = std::min(target.w, clip.x + clip.w);
    y1 = std::min(target.h, clip.y + clip.h);
}

} // namespace

std::uint32_t* rowOf(SDL_Surface& s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s.pitch);
}

const std::uint32_t* rowOf(const SDL_Surface& s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s.pitch);
}

bool copiesOnto(const SDL_Surface& target) {
    return target.format && target.format->BytesPerPixel == 4 && target.format->Rmask == 0xFF0000u &&
           target.format->Gmask == 0xFF00u && target.format->Bmask == 0xFFu && !SDL_MUSTLOCK(&target);
}

PixelRuns::PixelRuns(const SDL_Surface& picture) : width_(picture.w), height_(picture.h) {
    rows_.reserve(static_cast<std::size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rows_.push_back(static_cast<std::uint32_t>(runs_.size()));
        const std::uint32_t* row = rowOf(picture, y);
        for (int x = 0; x < width_;) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool opaque = a == 0xFF;
            int end = x + 1;
            while (end < width_ && (row[end] >> 24) != 0 && ((row[end] >> 24) == 0xFF) == opaque)
                ++end;
            runs_.push_back({static_cast<std::uint32_t>(x),
                             static_cast<std::uint32_t>(end - x) | (opaque ? kOpaque : 0),
                             static_cast<std::uint32_t>(pixels_.size())});
            pixels_.insert(pixels_.end(), row + x, row + end);
            x = end;
        }
    }
    rows_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

void PixelRuns::copy(const SDL_Rect& part, SDL_Surface& target, SDL_Point at, const SDL_Rect& clip,
                     std::uint32_t tint) const {
    int x0, y0, x1, y1;
    limits(target, clip, x0, y0, x1, y1);
    const Range cols = drawn(part.x, part.w, false, width_, at.x, x0, x1);
    const Range rows = drawn(part.y, part.h, false, height_, at.y, y0, y1);
    if (cols.empty() || rows.empty())
        return;
    // Picture columns [left, right) land at target column x - dx.
    const int left = part.x + cols.from, right = part.x + cols.to, dx = part.x - at.x;
    for (int i = rows.from; i < rows.to; ++i) {
        const int sy = part.y + i;
        std::uint32_t* out = rowOf(target, at.y + i);
        const Run* run = runs_.data() + rows_[static_cast<std::size_t>(sy)];
        const Run* end = runs_.data() + rows_[static_cast<std::size_t>(sy) + 1];
        for (; run != end; ++run) {
            const int length = static_cast<int>(run->length & ~kOpaque), rx = static_cast<int>(run->x);
            const int from = std::max(rx, left), to = std::min(rx + length, right);
            if (from >= to) {
                if (rx >= right)
                    break;
                continue;
            }
            const std::uint32_t* src = pixels_.data() + run->first + (from - rx);
            std::uint32_t* dst = out + (from - dx);
            const int n = to - from;
            if (tint != kUntinted) {
                if ((run->length & kOpaque) && (tint & 0xFF) == 0xFF)
                    tintOpaque(dst, src, n, tint);
                else
                    for (int k = 0; k < n; ++k)
                        put(dst[k], tinted(src[k], tint));
            } else if (run->length & kOpaque)
                std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            else
                for (int k = 0; k < n; ++k)
                    blend(dst[k], src[k]);
        }
    }
}

void copyPixels(const SDL_Surface& picture, const SDL_Rect& part, int flip, SDL_Surface& target, SDL_Point at,
                const SDL_Rect& clip, std::uint32_t tint) {
    int x0, y0, x1, y1;
    limits(target, clip, x0, y0, x1, y1);
    const bool mirrorX = flip & 1, mirrorY = flip & 2;
    const Range cols = drawn(part.x, part.w, mirrorX, picture.w, at.x, x0, x1);
    const Range rows = drawn(part.y, part.h, mirrorY, picture.h, at.y, y0, y1);
    if (cols.empty() || rows.empty())
        return;
    for (int i = rows.from; i < rows.to; ++i) {
        const std::uint32_t* src = rowOf(picture, mirrorY ? part.y + part.h - 1 - i : part.y + i);
        // The part's column k lands on column at.x + k (at.x may be negative, at.x + k is not).
        std::uint32_t* out = rowOf(target, at.y + i);
        if (mirrorX || tint != kUntinted) {
            for (int k = cols.from; k < cols.to; ++k) {
                const std::uint32_t p = src[mirrorX ? part.x + part.w - 1 - k : part.x + k];
                put(out[at.x + k], tint != kUntinted ? tinted(p, tint) : p);
            }
            continue;
        }
        // Straight: clear stretches are skipped four pixels at a time.
        src += part.x;
        int k = cols.from;
        for (; k + 4 <= cols.to; k += 4)
            if ((src[k] | src[k + 1] | src[k + 2] | src[k + 3]) >> 24)
                for (int j = k; j < k + 4; ++j)
                    put(out[at.x + j], src[j]);
        for (; k < cols.to; ++k)
            put(out[at.x + k], src[k]);
    }
}

} // namespace tobbin
