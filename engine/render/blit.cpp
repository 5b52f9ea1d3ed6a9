#include "engine/render/blit.hpp"

#include "engine/core/time.hpp"
#include "engine/render/pixel_runs.hpp"
#include "engine/render/texture.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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

// Whether a copy is turned by enough to show: one that moves none of its corners by a twentieth of a
// pixel (a swaying thing passing its rest) is drawn straight.
bool turned(const BlitRequest& q) {
    const float cx = q.center ? q.center->x : q.dst.w / 2, cy = q.center ? q.center->y : q.dst.h / 2;
    const double reach = std::hypot(std::max(std::abs(cx), std::abs(q.dst.w - cx)),
                                    std::max(std::abs(cy), std::abs(q.dst.h - cy)));
    return std::abs(q.angle) * std::numbers::pi / 180 * reach >= 0.05;
}

// The picture a copy is drawn from: the texture, or its copy with the mirroring and a steady tint baked in
// (made at once or waited for with `wait`, else nullptr until made in the background).
Texture* sourceFor(Texture& texture, std::uint32_t rgba, int flip, bool wait) {
    if (rgba != kUntinted || flip)
        if (Texture* baked = texture.baked(rgba, flip, Time::get().frameCount, wait))
            return baked;
    return &texture;
}

struct DirectTarget {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
};
DirectTarget g_direct;

// The surface this renderer's straight copies are blitted onto directly; nullptr when they go through it.
SDL_Surface* directSurface(SDL_Renderer* renderer) {
    if (!renderer || renderer != g_direct.renderer)
        return nullptr;
    SDL_Surface* s = g_direct.window ? SDL_GetWindowSurface(g_direct.window) : g_direct.surface;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    return s && copiesOnto(*s) && sx == 1 && sy == 1 ? s : nullptr;
}

// A copy that is not turned: from which picture, which part of it, to which whole pixels, and the
// mirroring and tint left to apply (those not baked into the picture).
struct Copy {
    Texture* source;
    SDL_Rect src;
    SDL_Rect dst;
    int flip;
    std::uint32_t tint;
};

SDL_Rect partOf(const Texture& texture, const BlitRequest& q) {
    return q.src ? *q.src : SDL_Rect{0, 0, texture.width(), texture.height()};
}

// Whether a copy that is not turned is drawn pixel for pixel.
bool oneToOne(const Texture& texture, const BlitRequest& q) {
    const SDL_Rect part = partOf(texture, q), dst = snapToPixels(q.dst, part.w, part.h);
    return dst.w == part.w && dst.h == part.h;
}

Copy copyFor(Texture& texture, const BlitRequest& q, std::uint32_t rgba, bool wait) {
    Copy c{sourceFor(texture, rgba, q.flip, wait), partOf(texture, q), {}, q.flip, rgba};
    // Mirroring and a steady tint come baked into a copy of the picture; the part drawn mirrors with it.
    if (c.source != &texture) {
        if (c.flip & kFlipX)
            c.src.x = texture.width() - c.src.x - c.src.w;
        if (c.flip & kFlipY)
            c.src.y = texture.height() - c.src.y - c.src.h;
        c.flip = kFlipNone;
        c.tint = kUntinted;
    }
    c.dst = snapToPixels(q.dst, c.src.w, c.src.h);
    return c;
}

// Copies a picture pixel for pixel onto the renderer's surface, within the renderer's viewport and clip
// rectangle, after what the renderer was asked to draw before it: from its runs once they are made, from
// its pixels until then (the same pixels either way).
void blitDirect(SDL_Renderer* renderer, SDL_Surface* target, const Copy& c) {
    SDL_RenderFlush(renderer);
    SDL_Rect view, clip;
    SDL_RenderGetViewport(renderer, &view);
    clip = view;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect inView;
        SDL_RenderGetClipRect(renderer, &inView);
        inView.x += view.x;
        inView.y += view.y;
        if (!SDL_IntersectRect(&view, &inView, &clip))
            return;
    }
    const SDL_Point at{c.dst.x + view.x, c.dst.y + view.y};
    if (c.flip == kFlipNone)
        if (const PixelRuns* runs = c.source->runs()) {
            runs->copy(c.src, *target, at, clip, c.tint);
            return;
        }
    if (SDL_Surface* pixels = c.source->surface())
        copyPixels(*pixels, c.src, c.flip, *target, at, clip, c.tint);
}

// Sets the modulation a renderer's copy of a picture is drawn with.
void modulate(SDL_Texture* tex, std::uint32_t tint) {
    SDL_SetTextureColorMod(tex, tint >> 24, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF);
    SDL_SetTextureAlphaMod(tex, tint & 0xFF);
}

} // namespace

void blitDirectlyOnto(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window) {
    g_direct = {renderer, surface, window};
}

void prepareBlit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& q) {
    const std::uint32_t rgba = packed(q.tint);
    if ((rgba & 0xFF) == 0)
        return;
    if (turned(q)) {
        sourceFor(texture, rgba, kFlipNone, true)->on(renderer);
        return;
    }
    const bool direct = directSurface(renderer.get()) && oneToOne(texture, q);
    const Copy c = copyFor(texture, q, rgba, !direct);
    if (direct)
        c.source->runs(); // made in the background
    else
        c.source->on(renderer);
}

void blit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& q) {
    const std::uint32_t rgba = packed(q.tint);
    if ((rgba & 0xFF) == 0 || !(q.dst.w > 0) || !(q.dst.h > 0))
        return;
    if (turned(q)) {
        // A steady tint comes baked (SDL would modulate a copy of the picture before turning it); the
        // mirroring is SDL's, which turns the picture about the mirrored pivot.
        Texture* source = sourceFor(texture, rgba, kFlipNone, true);
        SDL_Texture* tex = source->on(renderer);
        if (!tex)
            return;
        const SDL_Rect src = partOf(texture, q);
        modulate(tex, source == &texture ? rgba : kUntinted);
        SDL_RenderCopyExF(renderer.get(), tex, &src, &q.dst, q.angle, q.center,
                          static_cast<SDL_RendererFlip>(q.flip));
        return;
    }
    // Copies drawn directly never wait for a baked picture: the same pixels are drawn without it.
    SDL_Surface* target = oneToOne(texture, q) ? directSurface(renderer.get()) : nullptr;
    Copy c = copyFor(texture, q, rgba, !target);
    if (target) {
        blitDirect(renderer.get(), target, c);
        return;
    }
    SDL_Texture* tex = c.source->on(renderer);
    if (!tex)
        return;
    modulate(tex, c.tint);
    if (c.flip != kFlipNone) {
        SDL_RenderCopyEx(renderer.get(), tex, &c.src, &c.dst, 0, nullptr,
                         static_cast<SDL_RendererFlip>(c.flip));
        return;
    }
    if (c.dst.w != c.src.w || c.dst.h != c.src.h) {
        int tw = 0, th = 0;
        SDL_GetRendererOutputSize(renderer.get(), &tw, &th);
        if (!clipAxis(c.dst.x, c.dst.w, c.src.x, c.src.w, tw) ||
            !clipAxis(c.dst.y, c.dst.h, c.src.y, c.src.h, th))
            return;
    }
    SDL_RenderCopy(renderer.get(), tex, &c.src, &c.dst);
}

} // namespace tobbin
