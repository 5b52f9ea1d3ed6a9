#include "engine/render/blit.hpp"

#include "engine/core/time.hpp"
#include "engine/render/texture.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tobbin {
namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One axis of a whole-pixel rectangle: the start at the nearest pixel edge, the length the picture's own
// when within half a pixel of it.
void snapAxis(float at, float length, int source, int& outAt, int& outLength) {
    outAt = static_cast<int>(std::lround(at));
    outLength =
        std::abs(length - static_cast<float>(source)) < 0.5f ? source : static_cast<int>(std::lround(length));
}

// Clips a scaled copy to the target on one axis; false when nothing of it is left.
bool clipAxis(int& at, int& length, int& srcAt, int& srcLength, int target) {
    const int lo = std::max(at, 0), hi = std::min(at + length, target);
    if (hi <= lo)
        return false;
    if (lo == at && hi == at + length)
        return true;
    const double perPixel = static_cast<double>(srcLength) / length;
    const int s0 = srcAt + static_cast<int>(std::lround((lo - at) * perPixel));
    const int s1 = srcAt + static_cast<int>(std::lround((hi - at) * perPixel));
    at = lo;
    length = hi - lo;
    srcAt = s0;
    srcLength = std::max(1, s1 - s0);
    return true;
}

// The whole-pixel rectangle a copy of a srcW × srcH picture part is drawn to.
SDL_Rect snapToPixels(const SDL_FRect& dst, int srcW, int srcH) {
    SDL_Rect r;
    snapAxis(dst.x, dst.w, srcW, r.x, r.w);
    snapAxis(dst.y, dst.h, srcH, r.y, r.h);
    return r;
}

std::uint32_t packed(const Color& tint) {
    return (Uint32{channel(tint.r)} << 24) | (Uint32{channel(tint.g)} << 16) |
           (Uint32{channel(tint.b)} << 8) | channel(tint.a);
}

bool turned(const BlitRequest& q) {
    return std::abs(q.angle) >= 1e-4;
}

// The picture a straight copy is drawn from: the texture, or its copy with the mirroring and a steady tint
// baked in.
Texture* sourceFor(Texture& texture, std::uint32_t rgba, int flip) {
    if (rgba != 0xFFFFFFFFu || flip)
        if (Texture* baked = texture.baked(rgba, flip, Time::get().frameCount))
            return baked;
    return &texture;
}

} // namespace

void prepareBlit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& q) {
    const std::uint32_t rgba = packed(q.tint);
    if ((rgba & 0xFF) != 0)
        (turned(q) ? &texture : sourceFor(texture, rgba, q.flip))->on(renderer);
}

void blit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& q) {
    const std::uint32_t rgba = packed(q.tint);
    const Uint8 r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF, a = rgba & 0xFF;
    if (a == 0 || !(q.dst.w > 0) || !(q.dst.h > 0))
        return;
    SDL_Rect src = q.src ? *q.src : SDL_Rect{0, 0, texture.width(), texture.height()};
    if (turned(q)) {
        SDL_Texture* tex = texture.on(renderer);
        if (!tex)
            return;
        SDL_SetTextureColorMod(tex, r, g, b);
        SDL_SetTextureAlphaMod(tex, a);
        SDL_RenderCopyExF(renderer.get(), tex, &src, &q.dst, q.angle, q.center,
                          static_cast<SDL_RendererFlip>(q.flip));
        return;
    }
    // Mirroring and a steady tint come baked into a copy of the picture; the part drawn mirrors with it.
    Texture* source = sourceFor(texture, rgba, q.flip);
    const bool modulate = source == &texture && rgba != 0xFFFFFFFFu;
    int flip = q.flip;
    if (source != &texture) {
        if (flip & kFlipX)
            src.x = texture.width() - src.x - src.w;
        if (flip & kFlipY)
            src.y = texture.height() - src.y - src.h;
        flip = kFlipNone;
    }
    SDL_Texture* tex = source->on(renderer);
    if (!tex)
        return;
    SDL_SetTextureColorMod(tex, modulate ? r : 255, modulate ? g : 255, modulate ? b : 255);
    SDL_SetTextureAlphaMod(tex, modulate ? a : 255);
    SDL_Rect dst = snapToPixels(q.dst, src.w, src.h);
    if (flip != kFlipNone) {
        SDL_RenderCopyEx(renderer.get(), tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (dst.w != src.w || dst.h != src.h) {
        int tw = 0, th = 0;
        SDL_GetRendererOutputSize(renderer.get(), &tw, &th);
        if (!clipAxis(dst.x, dst.w, src.x, src.w, tw) || !clipAxis(dst.y, dst.h, src.y, src.h, th))
            return;
    }
    SDL_RenderCopy(renderer.get(), tex, &src, &dst);
}

} // namespace tobbin
