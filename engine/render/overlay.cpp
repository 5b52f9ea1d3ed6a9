#include "engine/render/overlay.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tobbin::effects {
namespace {

constexpr int kStrip = 8;    // rows of the soft edge copied at once
constexpr int kSteps = 1024; // alpha table across the soft edge

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One row of the overlay: covered before `left` and from `right` on, clear inside [holeLeft, holeRight)
// (empty when the hole does not reach the row), the soft edge in between.
struct Row {
    int left, holeLeft, holeRight, right;
};

} // namespace

OverlayCanvas::~OverlayCanvas() {
    if (texture_ && !owner_.expired())
        SDL_DestroyTexture(texture_);
}

SDL_Texture* OverlayCanvas::on(const std::shared_ptr<SDL_Renderer>& renderer, int width, int height) {
    auto current = owner_.lock();
    if (texture_ && current == renderer && width_ == width && height_ == height)
        return texture_;
    if (texture_ && current)
        SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                 height);
    owner_ = renderer;
    width_ = width;
    height_ = height;
    if (texture_)
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

bool overlayIsOpaque(Color color, float ttime) {
    return ttime <= 0 && channel(color.a) == 255;
}

void drawOverlay(const std::shared_ptr<SDL_Renderer>& renderer, OverlayCanvas& canvas, int width, int height,
                 Color color, float ttime) {
    if (ttime >= kOverlayOpen || color.a <= 0 || width <= 0 || height <= 0)
        return;
    SDL_Renderer* r = renderer.get();
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (ttime <= 0) {
        SDL_RenderFillRect(r, nullptr);
        return;
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    const float soft = 0.3f * reach;
    const float hole =
        ttime / kOverlayOpen * (reach + soft) - soft; // alpha rises from 0 at hole to 1 at hole + soft
    const float outer = hole + soft, inner = std::max(hole, 0.0f);
    const float cx = 0.5f * w, cy = 0.5f * h;

    // Alpha by squared distance from the centre across the soft edge (smoothstep of the distance).
    std::array<Uint32, kSteps + 1> alpha{};
    const float d2lo = inner * inner, d2hi = outer * outer, perStep = (d2hi - d2lo) / kSteps;
    for (int i = 0; i <= kSteps; ++i) {
        float t = std::clamp((std::sqrt(d2lo + perStep * static_cast<float>(i)) - hole) / soft, 0.0f, 1.0f);
        alpha[static_cast<std::size_t>(i)] = Uint32{channel(t * t * (3 - 2 * t) * color.a)} << 24;
    }
    const Uint32 rgb = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;

    // Each row: covered left of `left` and from `right` on (pixel centres beyond the outer circle), clear
    // inside the hole.
    std::vector<Row> rows(static_cast<std::size_t>(height));
    std::vector<SDL_Rect> covered;
    auto cover = [&](int x0, int x1, int y) {
        if (x1 <= x0)
            return;
        // Merged with the rectangle of the rows above where it lines up.
        for (auto it = covered.rbegin(); it != covered.rend() && it->y + it->h >= y; ++it)
            if (it->x == x0 && it->w == x1 - x0 && it->y + it->h == y) {
                ++it->h;
                return;
            }
        covered.push_back({x0, y, x1 - x0, 1});
    };
    auto clampX = [&](float x) { return std::clamp(static_cast<int>(x), 0, width); };
    for (int y = 0; y < height; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy, dy2 = dy * dy;
        Row& row = rows[static_cast<std::size_t>(y)];
        row = {width, width, width, width};
        if (dy2 < outer * outer) {
            const float x1 = std::sqrt(outer * outer - dy2);
            row.left = clampX(std::ceil(cx - x1 - 0.5f));
            row.right = std::max(row.left, clampX(std::floor(cx + x1 - 0.5f) + 1));
            row.holeLeft = row.holeRight = row.right;
            if (dy2 < inner * inner) {
                const float x0 = std::sqrt(inner * inner - dy2);
                const int hl = std::max(row.left, clampX(std::floor(cx - x0 - 0.5f) + 1));
                const int hr = std::min(row.right, clampX(std::ceil(cx + x0 - 0.5f)));
                if (hl < hr) {
                    row.holeLeft = hl;
                    row.holeRight = hr;
                }
            }
        }
        cover(0, row.left, y);
        cover(row.right, width, y);
    }
    if (!covered.empty())
        SDL_RenderFillRects(r, covered.data(), static_cast<int>(covered.size()));

    // The soft edge: for each strip of rows, the spans left and right of the hole, written and copied 1:1.
    // Their pixels that the fills covered, or that lie in the hole, stay clear.
    SDL_Texture* tex = canvas.on(renderer, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0)
        return;
    std::vector<SDL_Rect> spans;
    for (int y0 = 0; y0 < height; y0 += kStrip) {
        const int y1 = std::min(height, y0 + kStrip);
        int lo[2] = {width, width}, hi[2] = {0, 0};
        for (int y = y0; y < y1; ++y) {
            const Row& row = rows[static_cast<std::size_t>(y)];
            if (row.holeLeft > row.left) {
                lo[0] = std::min(lo[0], row.left);
                hi[0] = std::max(hi[0], row.holeLeft);
            }
            if (row.right > row.holeRight) {
                lo[1] = std::min(lo[1], row.holeRight);
                hi[1] = std::max(hi[1], row.right);
            }
        }
        if (hi[0] > lo[0] && hi[1] > lo[1] && hi[0] >= lo[1]) { // they meet: one span
            lo[0] = std::min(lo[0], lo[1]);
            hi[0] = std::max(hi[0], hi[1]);
            hi[1] = lo[1];
        }
        for (int side = 0; side < 2; ++side) {
            if (hi[side] <= lo[side])
                continue;
            spans.push_back({lo[side], y0, hi[side] - lo[side], y1 - y0});
            for (int y = y0; y < y1; ++y) {
                const Row& row = rows[static_cast<std::size_t>(y)];
                const float dy = static_cast<float>(y) + 0.5f - cy;
                auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * pitch);
                for (int x = lo[side]; x < hi[side]; ++x) {
                    if (x < row.left || x >= row.right || (x >= row.holeLeft && x < row.holeRight)) {
                        line[x] = 0;
                        continue;
                    }
                    const float dx = static_cast<float>(x) + 0.5f - cx;
                    const float step = (dx * dx + dy * dy - d2lo) / perStep;
                    const int i = step <= 0 ? 0 : step >= kSteps ? kSteps : static_cast<int>(step);
                    line[x] = alpha[static_cast<std::size_t>(i)] | rgb;
                }
            }
        }
    }
    SDL_UnlockTexture(tex);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    for (const SDL_Rect& span : spans)
        SDL_RenderCopy(r, tex, &span, &span);
}

} // namespace tobbin::effects
