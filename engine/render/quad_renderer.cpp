/*
 * Draws a square in the way its shared material's effect asks: an overlay over the whole view, a
 * wipe, or a plain fill. The render system culls by bounds, so an overlay reports an enormous box
 * to stay in view wherever its object stands. It also asks coversView, and an opaque overlay lets
 * it skip everything drawn earlier.
 */
#include "engine/render/quad_renderer.hpp"

#include "engine/render/effects.hpp"
#include "engine/render/overlay.hpp"

#include <SDL.h>

namespace tobbin {

TOBBIN_REGISTER(QuadRenderer) {}

Bounds QuadRenderer::bounds() const {
    Material* m = sharedMaterial();
    if (m && m->effect == MaterialEffect::Overlay)
        return {transform().position(), glm::vec3(1e9f, 1e9f, 0)};
    const glm::mat4& w = transform().localToWorld();
    // The box starts at one corner and takes in the other three, since under rotation any of them
    // may be the outermost.
    Bounds b = Bounds::fromMinMax(glm::vec3(w * glm::vec4(-0.5f, -0.5f, 0, 1)),
                                  glm::vec3(w * glm::vec4(-0.5f, -0.5f, 0, 1)));
    for (glm::vec2 c : {glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
        b.encapsulate(glm::vec3(w * glm::vec4(c, 0, 1)));
    return b;
}

bool QuadRenderer::coversView() const {
    Material* m = sharedMaterial();
    return m && m->effect == MaterialEffect::Overlay &&
           effects::overlayIsOpaque(m->getColor("_Color"), m->getFloat("_Ttime"));
}

void QuadRenderer::draw(const RenderContext& ctx) {
    Material* m = sharedMaterial();
    // Without a material nothing is drawn, although bounds still reports the square.
    if (!m)
        return;
    if (m->effect == MaterialEffect::Overlay) {
        effects::drawOverlay(ctx.renderer, overlay_, ctx.width, ctx.height, m->getColor("_Color"),
                             m->getFloat("_Ttime"));
        return;
    }
    const glm::mat4& w = transform().localToWorld();
    effects::Quad q;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
        q[static_cast<std::size_t>(i)] = ctx.toPixels(glm::vec3(w * glm::vec4(corners[i], 0, 1)));
    auto texture = m->getTexture("_MainTex");
    SDL_Texture* tex = texture ? texture->on(ctx.renderer) : nullptr;
    if (m->effect == MaterialEffect::Wipe)
        effects::drawWipe(ctx.sdl, tex, q, m->getFloat("_Ttime"));
    else
        effects::fillQuad(ctx.sdl, tex, q, m->getColor("_Color"));
}

} // namespace tobbin
