/*
 * Turns a list of points into a strip of coloured triangles. worldPoints() brings the points into
 * world space and closes the loop, and both bounds() and draw() start from it, so they agree on
 * the shape. draw() then projects the points to pixels, measures the length along them, and places
 * two vertices per point, whose width and colour follow that length.
 */
#include "engine/render/line_renderer.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(LineRenderer) {
    t.field("positions", &LineRenderer::positions);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
    t.field("startWidth", &LineRenderer::startWidth);
    t.field("endWidth", &LineRenderer::endWidth);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
}

void LineRenderer::setPosition(int index, const glm::vec3& p) {
    if (index < 0 || index >= positionCount()) {
        log::warnf("{}: LineRenderer::setPosition({}) with {} points", gameObject().path(), index,
                   positionCount());
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

std::vector<glm::vec3> LineRenderer::worldPoints() const {
    std::vector<glm::vec3> pts = positions;
    if (!useWorldSpace)
        for (auto& p : pts)
            p = transform().transformPoint(p);
    // Needs at least three points: with two, closing would only retrace the single segment.
    if (loop && pts.size() > 2)
        pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    auto pts = worldPoints();
    if (pts.empty())
        return {transform().position(), glm::vec3(0)};
    Bounds b = Bounds::fromMinMax(pts.front(), pts.front());
    for (auto& p : pts)
        b.encapsulate(p);
    float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += glm::vec3(w, w, 0);
    return b;
}

void LineRenderer::draw(const RenderContext& ctx) {
    auto pts = worldPoints();
    if (pts.size() < 2)
        return;
    std::vector<glm::vec2> px;
    // Runs parallel to px: along[i] is the pixel length from the first point to point i, hence the
    // leading 0.
    std::vector<float> along{0};
    for (auto& p : pts)
        px.push_back(ctx.toPixels(p));
    for (std::size_t i = 1; i < px.size(); ++i)
        along.push_back(along.back() + glm::length(px[i] - px[i - 1]));
    // Keeps the division for t defined when the points all fall on one pixel position.
    float total = std::max(along.back(), 1e-6f);
    auto normalOf = [&](std::size_t a, std::size_t b) {
        glm::vec2 d = px[b] - px[a];
        float len = glm::length(d);
        return len > 1e-6f ? glm::vec2(-d.y, d.x) / len : glm::vec2(0);
    };
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::vector<SDL_Vertex> verts;
    for (std::size_t i = 0; i < px.size(); ++i) {
        // The joint's offset bisects its two segments (a miter, limited to twice the half width).
        glm::vec2 n0 = i > 0 ? normalOf(i - 1, i) : normalOf(i, i + 1);
        glm::vec2 n1 = i + 1 < px.size() ? normalOf(i, i + 1) : n0;
        glm::vec2 n = n0 + n1;
        float len = glm::length(n);
        // Opposite normals cancel when the line doubles back on itself; the incoming segment's
        // normal is used then.
        n = len > 1e-6f ? n / len : n0;
        // The dot product is the cosine of half the turn. A straight joint gives 1; a 90 degree
        // turn gives 1 / 0.707, about 1.41, which keeps the segments at full width; sharper turns
        // stop at 2.
        float miter = std::min(2.0f, 1.0f / std::max(0.5f, glm::dot(n, n0)));
        float t = along[i] / total;
        // Widths 0.1 to 0.3 at t = 0.5 with 100 pixels per unit give 0.2 * 0.5 * 100 = 10 pixels
        // to each side, before the miter.
        float half = (startWidth + (endWidth - startWidth) * t) * 0.5f * ctx.pixelsPerUnit * miter;
        Color c = Color::lerp(startColor, endColor, t) * tint();
        SDL_Color col{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
        glm::vec2 a = px[i] + n * half, b = px[i] - n * half;
        verts.push_back({{a.x, a.y}, col, {0, 0}});
        verts.push_back({{b.x, b.y}, col, {0, 0}});
    }
    std::vector<int> idx;
    for (int i = 0; i + 1 < static_cast<int>(px.size()); ++i) {
        int a = 2 * i;
        // Point i owns vertices 2i and 2i + 1, so segment 1 has a = 2 and the triangles 2, 3, 5
        // and 2, 5, 4.
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    // Without a texture, SDL_RenderGeometry uses the renderer's draw blend mode, so this makes the
    // vertex alpha count.
    SDL_SetRenderDrawBlendMode(ctx.sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(ctx.sdl, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

} // namespace tobbin
