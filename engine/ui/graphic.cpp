/*
 * Draws interface rectangles through an SDL renderer and provides the basic hit test of a graphic.
 * A rectangle's local corners go through its transform and the current canvas to target pixels,
 * where y runs downwards. Sprites first pick a texture for the size shown, then take the same path
 * as plain textures. Upright rectangles go to blit, others are drawn as two triangles. The clip is
 * state of the renderer, so it lasts until changed or until the painter is destroyed.
 */
#include "engine/ui/graphic.hpp"

#include "engine/render/blit.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(Graphic) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

TOBBIN_REGISTER(RectMask2D) {}

// The rectangle alone decides, so transparent parts of a picture count as hit too; the camera is
// not used here.
bool Graphic::hitTest(glm::vec2 screen, const Camera*) const {
    return rectTransform().containsScreenPoint(screen);
}

UiPainter::UiPainter(std::shared_ptr<SDL_Renderer> renderer, int screenHeight, Texture& white)
    : renderer_(std::move(renderer)), screenHeight_(screenHeight), white_(white) {}

UiPainter::~UiPainter() {
    // Otherwise the last clip would go on cutting whatever is drawn next with this renderer.
    if (renderer_)
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
}

glm::vec2 UiPainter::toTarget(const glm::vec3& world) const {
    glm::vec2 s = canvas_ ? canvas_->worldToScreen(world) : glm::vec2(world);
    // On a 600 pixel high screen, y = 100 from the bottom becomes 500 from the top.
    return {s.x, static_cast<float>(screenHeight_) - s.y};
}

void UiPainter::setClip(const std::optional<UiRect>& screenRect) {
    if (!screenRect) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return;
    }
    // Rounding goes outwards, so partly covered pixels stay visible. With height 600, y from 10.4
    // to 50.2 widens to 10..51, giving a top of 549 and a height of 41.
    int x0 = static_cast<int>(std::floor(screenRect->min.x)),
        x1 = static_cast<int>(std::ceil(screenRect->max().x));
    int y0 = static_cast<int>(std::floor(screenRect->min.y)),
        y1 = static_cast<int>(std::ceil(screenRect->max().y));
    SDL_Rect r{x0, screenHeight_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_.get(), &r);
}

// Measures one local unit along y on the target, so rotation does not matter and horizontal scale
// is not considered.
float UiPainter::pixelScale(const RectTransform& rt) const {
    const glm::mat4& m = rt.transform().localToWorld();
    glm::vec2 a = toTarget(glm::vec3(m * glm::vec4(0, 0, 0, 1)));
    glm::vec2 b = toTarget(glm::vec3(m * glm::vec4(0, 1, 0, 1)));
    return glm::length(b - a);
}

std::array<glm::vec2, 4> UiPainter::corners(const RectTransform& rt, const UiRect& local) const {
    const glm::mat4& m = rt.transform().localToWorld();
    glm::vec2 lo = local.min, hi = local.max();
    // Bottom left, bottom right, top right, top left: draw relies on this order for mirroring,
    // texture coordinates and triangles.
    const glm::vec2 at[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    std::array<glm::vec2, 4> p;
    for (std::size_t i = 0; i < 4; ++i)
        p[i] = toTarget(glm::vec3(m * glm::vec4(at[i], 0, 1)));
    return p;
}

void UiPainter::draw(const RectTransform& rt, const UiRect& local, Sprite& sprite, Color tint,
                     DrawnSize& size) {
    const glm::vec2 shown = pixels(corners(rt, local));
    // Asked before the early return, so the size record is also consulted when nothing gets drawn.
    const bool settled = size.settled(shown);
    if (tint.a <= 0 || shown.x < 0.5f || shown.y < 0.5f)
        return;
    // Sides under half a pixel were turned away above, so neither rounds to 0. The shared pointer
    // keeps the texture alive during the draw.
    std::shared_ptr<Texture> texture = sprite.textureAt(static_cast<int>(std::lround(shown.x)),
                                                        static_cast<int>(std::lround(shown.y)), settled);
    draw(rt, local, texture.get(), tint);
}

void UiPainter::prefetch(const RectTransform& rt, const UiRect& local, Sprite& sprite, Color tint,
                         const DrawnSize& size) const {
    const glm::vec2 shown = pixels(corners(rt, local));
    // Uses the same limits as draw, so nothing is prepared that draw would skip.
    if (tint.a > 0 && shown.x >= 0.5f && shown.y >= 0.5f)
        sprite.prefetchAt(static_cast<int>(std::lround(shown.x)), static_cast<int>(std::lround(shown.y)),
                          size.same(shown));
}

void UiPainter::draw(const RectTransform& rt, const UiRect& local, Texture* texture, Color tint,
                     const UiRect& uv) {
    if (tint.a <= 0 || local.size.x == 0 || local.size.y == 0)
        return;
    // The white texture takes on the tint, which makes a plain coloured rectangle.
    Texture& tex = texture ? *texture : white_;
    SDL_Texture* sdl = tex.on(renderer_);
    if (!sdl)
        return;
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const std::array<glm::vec2, 4> p = corners(rt, local);
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    const float u0 = uv.min.x, u1 = uv.max().x, v0 = 1 - uv.max().y, v1 = 1 - uv.min.y; // v from the top
    constexpr float eps = 0.01f;
    // Level bottom edge and upright left edge; a quarter turn fails this and goes to the
    // triangles.
    bool axisAligned = std::abs(p[0].y - p[1].y) < eps && std::abs(p[0].x - p[3].x) < eps;
    if (axisAligned) {
        BlitRequest q;
        q.dst = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::abs(p[1].x - p[0].x),
                 std::abs(p[3].y - p[0].y)};
        // Texture coordinates count from the bottom, texels from the top: uv y from 0.5 to 1 on a
        // 64 pixel high texture selects rows 0 to 31.
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                     static_cast<int>(std::lround((u1 - u0) * tw)),
                     static_cast<int>(std::lround((v1 - v0) * th))};
        q.src = &src;
        q.tint = tint;
        // Target y runs downwards, so a top left corner below the bottom left one means the
        // picture is upside down.
        q.flip = (p[1].x < p[0].x ? kFlipX : 0) | (p[3].y > p[0].y ? kFlipY : 0);
        blit(renderer_, tex, q);
        return;
    }
    // Modulation stays set on an SDL texture between draws; it is reset because the tint travels
    // in the vertex colours here.
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    SDL_Color c{channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
    const float uvs[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{p[i].x, p[i].y}, c, {uvs[i][0], uvs[i][1]}};
    // Two triangles sharing the diagonal from bottom left to top right.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_.get(), sdl, v, 4, idx, 6);
}

} // namespace tobbin
