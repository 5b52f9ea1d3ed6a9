#include "engine/render/sprite_renderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(SpriteRenderer) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
}

namespace {
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Bounds textureBounds(const Transform& at, glm::vec2 size, glm::vec2 pivot) {
    const glm::mat4& m = at.localToWorld();
    glm::vec2 lo = -pivot * size, hi = lo + size;
    Bounds b = Bounds::fromMinMax(glm::vec3(m * glm::vec4(lo, 0, 1)), glm::vec3(m * glm::vec4(lo, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(hi, 0, 1)));
    return b;
}

void drawTexture(const RenderContext& ctx, Texture& texture, const Transform& at, glm::vec2 size,
                 glm::vec2 pivot, Color tint, bool flipX, bool flipY) {
    if (tint.a <= 0)
        return;
    SDL_Texture* tex = texture.on(ctx.renderer);
    if (!tex)
        return;
    glm::vec3 scale = at.lossyScale();
    float w = size.x * std::abs(scale.x) * ctx.pixelsPerUnit;
    float h = size.y * std::abs(scale.y) * ctx.pixelsPerUnit;
    if (w <= 0 || h <= 0)
        return;
    flipX = flipX != (scale.x < 0);
    flipY = flipY != (scale.y < 0);
    // A mirrored picture turns about the same pivot, so the pivot mirrors with it.
    if (flipX)
        pivot.x = 1 - pivot.x;
    if (flipY)
        pivot.y = 1 - pivot.y;
    glm::vec2 p = ctx.toPixels(at.position());
    SDL_FPoint center{pivot.x * w, (1 - pivot.y) * h};
    SDL_FRect dst{p.x - center.x, p.y - center.y, w, h};
    SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(tex, channel(tint.a));
    double angle = -ctx.viewAngle(at.rotation());
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (std::abs(angle) < 1e-4 && flip == 0)
        SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
    else
        SDL_RenderCopyExF(ctx.sdl, tex, nullptr, &dst, angle, &center, static_cast<SDL_RendererFlip>(flip));
}

Bounds SpriteRenderer::bounds() const {
    Sprite* s = sprite.get();
    if (!s)
        return {transform().position(), glm::vec3(0)};
    return textureBounds(transform(), s->size(), s->pivot);
}

void SpriteRenderer::draw(const RenderContext& ctx) {
    Sprite* s = sprite.get();
    if (!s || !s->texture)
        return;
    drawTexture(ctx, *s->texture, transform(), s->size(), s->pivot, tint(), flipX, flipY);
}

} // namespace tobbin
