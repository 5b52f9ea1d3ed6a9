#include "engine/render/sprite_renderer.hpp"

#include "engine/core/resources.hpp"
#include "engine/render/blit.hpp"
#include "engine/render/image_prefetch.hpp"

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

Bounds textureBounds(const Transform& at, glm::vec2 size, glm::vec2 pivot) {
    const glm::mat4& m = at.localToWorld();
    glm::vec2 lo = -pivot * size, hi = lo + size;
    Bounds b = Bounds::fromMinMax(glm::vec3(m * glm::vec4(lo, 0, 1)), glm::vec3(m * glm::vec4(lo, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1)));
    b.encapsulate(glm::vec3(m * glm::vec4(hi, 0, 1)));
    return b;
}

namespace {

// The copy drawTexture makes (center: the pivot's place in it, which q points to); false when nothing is
// drawn.
bool copyOf(const RenderContext& ctx, const Transform& at, glm::vec2 size, glm::vec2 pivot, Color tint,
            bool flipX, bool flipY, BlitRequest& q, SDL_FPoint& center) {
    if (tint.a <= 0)
        return false;
    glm::vec3 scale = at.lossyScale();
    float w = size.x * std::abs(scale.x) * ctx.pixelsPerUnit;
    float h = size.y * std::abs(scale.y) * ctx.pixelsPerUnit;
    if (w <= 0 || h <= 0)
        return false;
    flipX = flipX != (scale.x < 0);
    flipY = flipY != (scale.y < 0);
    // A mirrored picture turns about the same pivot, so the pivot mirrors with it.
    if (flipX)
        pivot.x = 1 - pivot.x;
    if (flipY)
        pivot.y = 1 - pivot.y;
    glm::vec2 p = ctx.toPixels(at.position());
    center = {pivot.x * w, (1 - pivot.y) * h};
    q.dst = {p.x - center.x, p.y - center.y, w, h};
    q.tint = tint;
    q.flip = (flipX ? kFlipX : 0) | (flipY ? kFlipY : 0);
    q.angle = -ctx.viewAngle(at.rotation());
    q.center = &center;
    return true;
}

} // namespace

void drawTexture(const RenderContext& ctx, Texture& texture, const Transform& at, glm::vec2 size,
                 glm::vec2 pivot, Color tint, bool flipX, bool flipY) {
    BlitRequest q;
    SDL_FPoint center;
    if (copyOf(ctx, at, size, pivot, tint, flipX, flipY, q, center))
        blit(ctx.renderer, texture, q);
}

Bounds SpriteRenderer::bounds() const {
    Sprite* s = sprite.get();
    if (!s)
        return {transform().position(), glm::vec3(0)};
    return textureBounds(transform(), s->size(), s->pivot);
}

glm::vec2 SpriteRenderer::drawnPixels(const Sprite& s, const RenderContext& ctx) const {
    return s.size() * glm::abs(glm::vec2(transform().lossyScale())) * ctx.pixelsPerUnit;
}

bool SpriteRenderer::unread() const {
    // Vector art loads without being read; the size it is drawn at is asked for before the draw.
    return !sprite.resolved() && !Sprite::vectorArt(sprite.path) && Engine::exists() &&
           !Engine::current().resources().isCached(typeid(Sprite), sprite.path);
}

void SpriteRenderer::requestArt() {
    if (sprite.path.empty() || !unread())
        return;
    if (ImagePrefetch* prefetch = ImagePrefetch::instance())
        prefetch->request(sprite.path);
}

void SpriteRenderer::prepare(const RenderContext& ctx) {
    Sprite* s = sprite.get();
    if (!s || !s->texture || tint().a <= 0)
        return;
    const glm::vec2 pixels = drawnPixels(*s, ctx);
    if (pixels.x >= 0.5f && pixels.y >= 0.5f)
        s->prefetchAt(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)),
                      drawnSize_.same(pixels));
}

void SpriteRenderer::prepareAhead(const RenderContext& ctx) {
    // A picture that would be read on the spot (one never drawn) is only asked for.
    if (unread()) {
        requestArt();
        return;
    }
    Sprite* s = sprite.get();
    if (!s || !s->texture || tint().a <= 0)
        return;
    // Only a size that held since the last frame: one still changing (a scale animation) is asked for when
    // it is drawn, not at every step on the way.
    const glm::vec2 pixels = drawnPixels(*s, ctx);
    if (!aheadSize_.settled(pixels) || !(pixels.x >= 0.5f && pixels.y >= 0.5f))
        return;
    std::shared_ptr<Texture> texture =
        s->textureAhead(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)));
    BlitRequest q;
    SDL_FPoint center;
    if (texture && std::chrono::steady_clock::now() < ctx.makeAheadUntil &&
        copyOf(ctx, transform(), s->size(), s->pivot, tint(), flipX, flipY, q, center))
        prepareBlit(ctx.renderer, *texture, q);
}

void SpriteRenderer::draw(const RenderContext& ctx) {
    Sprite* s = sprite.get();
    if (!s || !s->texture)
        return;
    const glm::vec2 pixels = drawnPixels(*s, ctx);
    // The first frame it is drawn in waits for its picture (read in parallel with the frame's others).
    const bool wait = ctx.waitForArt || drawnSize_.first();
    const bool settled = drawnSize_.settled(pixels);
    if (!(pixels.x >= 0.5f && pixels.y >= 0.5f))
        return;
    std::shared_ptr<Texture> texture = s->textureAt(static_cast<int>(std::lround(pixels.x)),
                                                    static_cast<int>(std::lround(pixels.y)), settled, wait);
    drawTexture(ctx, *texture, transform(), s->size(), s->pivot, tint(), flipX, flipY);
}

} // namespace tobbin
