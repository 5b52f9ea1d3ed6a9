/*
 * Draws textured quads through SDL, either whole in one colour or partly wiped away from left to
 * right behind a soft edge. The wipe turns its time into an edge position across the picture, then
 * draws upright quads as column copies and others as a strip of triangles whose vertex alpha
 * fades. Both ways use the same smoothstep over the same band, so they must change together.
 * Colour and alpha modulation belong to the texture and outlast a draw, so each path sets them
 * itself.
 */
#include "engine/render/effects.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tobbin::effects {
namespace {

constexpr int kSoftSteps = 6; // rings or columns across a soft edge

// The extra alpha multiplies the colour's own before clamping, and rounding makes 0.5 become 128.
SDL_Color toSdl(Color c, float alpha) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

// e0 and e1 must differ, or this divides by zero. A quarter of the way across gives 0.0625 * 2.5,
// about 0.16.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Stops between 0 and `end`: the ends and a few across the soft band [from, from + width].
std::vector<float> stops(float from, float width, float end) {
    std::vector<float> s{0.0f, end};
    for (int k = 0; k <= kSoftSteps; ++k) {
        float v = from + width * static_cast<float>(k) / kSoftSteps;
        // Stops outside the quad are dropped. With from 0.425, width 0.15 and end 1, the seven
        // band stops run from 0.425 to 0.575, which makes nine with the ends.
        if (v > 0 && v < end)
            s.push_back(v);
    }
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

// Corners run bottom left, bottom right, top right, top left; u goes along the bottom and top
// edges, v from bottom to top.
glm::vec2 at(const Quad& q, float u, float v) {
    glm::vec2 bottom = q[0] + (q[1] - q[0]) * u, top = q[3] + (q[2] - q[3]) * u;
    return bottom + (top - bottom) * v;
}

} // namespace

void fillQuad(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, Color color) {
    SDL_Color c = toSdl(color, 1);
    // Texture rows run downwards while the corners start at the bottom, hence v = 1 for the first
    // two.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{quad[i].x, quad[i].y}, c, {uv[i][0], uv[i][1]}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
        // Modulation left from an earlier draw would multiply with the vertex colours.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, texture, v, 4, idx, 6);
}

namespace {

// The wipe of an upright, unmirrored quad as column copies. The software renderer's triangles misplace
// the picture when they cover only part of the texture's width, so the wipe does not use them here.
void copyWipe(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, float edge, float soft) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float left = quad[0].x, width = quad[1].x - quad[0].x, top = quad[3].y,
                height = quad[0].y - quad[3].y;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    // Texture columns [c0, c1) with one alpha; the screen columns follow the whole texture columns.
    auto copy = [&](int c0, int c1, float alpha) {
        if (c1 <= c0 || alpha <= 0)
            return;
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
        const SDL_Rect src{c0, 0, c1 - c0, th};
        // Neighbouring strips compute their shared border from the same column number, so they
        // meet without gap or overlap. With left 10, width 200 and 100 columns, column 50 lands at
        // 110.
        const float x0 = left + width * static_cast<float>(c0) / static_cast<float>(tw);
        const float x1 = left + width * static_cast<float>(c1) / static_cast<float>(tw);
        const SDL_FRect dst{x0, top, x1 - x0, height};
        SDL_RenderCopyF(r, texture, &src, &dst);
    };
    // Strips beyond the picture clamp to no columns, and copy skips them.
    auto column = [&](float u) {
        return std::clamp(static_cast<int>(std::lround(u * static_cast<float>(tw))), 0, tw);
    };
    // Each strip has a single alpha, so the band is cut finer here than for triangles, which blend
    // between stops. On a narrow texture several strips round to the same column and come out
    // empty.
    constexpr int kColumns = 4 * kSoftSteps;
    for (int k = 0; k < kColumns; ++k) {
        const float u0 = edge - soft + soft * static_cast<float>(k) / kColumns;
        const float u1 = edge - soft + soft * static_cast<float>(k + 1) / kColumns;
        copy(column(u0), column(u1), smoothstep(edge - soft, edge, (u0 + u1) / 2));
    }
    // Everything right of the edge is still whole; once the edge passes 1 this is empty.
    copy(column(edge), tw, 1);
    SDL_SetTextureAlphaMod(texture, 255);
}

} // namespace

void drawWipe(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, float ttime) {
    if (!texture || ttime >= kWipeEnd)
        return;
    constexpr float soft = 0.15f;
    float progress = std::clamp(ttime / kWipeEnd, 0.0f, 1.0f);
    // The edge travels past 1 by the soft width so that the band leaves the picture too. Halfway
    // through, the edge is at 0.575 and the fade begins at 0.425.
    float edge = progress * (1 + soft); // columns left of edge - soft are gone
    // Screen y grows downwards, so the top corners have the smaller y. The comparisons are exact:
    // the slightest tilt takes the triangle path.
    const bool upright = quad[0].y == quad[1].y && quad[2].y == quad[3].y && quad[0].x == quad[3].x &&
                         quad[1].x == quad[2].x && quad[1].x > quad[0].x && quad[3].y < quad[0].y;
    if (upright) {
        copyWipe(r, texture, quad, edge, soft);
        return;
    }
    std::vector<float> us = stops(edge - soft, soft, 1.0f);
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    for (float u : us) {
        SDL_Color c = toSdl({}, smoothstep(edge - soft, edge, u));
        glm::vec2 b = at(quad, u, 0), t = at(quad, u, 1);
        verts.push_back({{b.x, b.y}, c, {u, 1}});
        verts.push_back({{t.x, t.y}, c, {u, 0}});
    }
    for (int i = 0; i + 1 < static_cast<int>(us.size()); ++i) {
        // Segments clear at both ends add nothing; one clear end still needs drawing for the fade.
        if (verts[static_cast<std::size_t>(2 * i)].color.a == 0 &&
            verts[static_cast<std::size_t>(2 * i + 2)].color.a == 0)
            continue;
        // Vertices come in pairs per stop, bottom then top, so segment 1 uses 2 and 3 with 4 and
        // 5.
        int b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        idx.insert(idx.end(), {b0, b1, t1, b0, t1, t0});
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (!idx.empty())
        SDL_RenderGeometry(r, texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()));
}

} // namespace tobbin::effects
