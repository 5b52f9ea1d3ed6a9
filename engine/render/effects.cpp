#include "engine/render/effects.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tobbin::effects {
namespace {

constexpr int kSoftSteps = 6; // rings or columns across a soft edge

SDL_Color toSdl(Color c, float alpha) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Stops between 0 and `end`: the ends and a few across the soft band [from, from + width].
std::vector<float> stops(float from, float width, float end) {
    std::vector<float> s{0.0f, end};
    for (int k = 0; k <= kSoftSteps; ++k) {
        float v = from + width * static_cast<float>(k) / kSoftSteps;
        if (v > 0 && v < end)
            s.push_back(v);
    }
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

glm::vec2 at(const Quad& q, float u, float v) {
    glm::vec2 bottom = q[0] + (q[1] - q[0]) * u, top = q[3] + (q[2] - q[3]) * u;
    return bottom + (top - bottom) * v;
}

} // namespace

void fillQuad(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, Color color) {
    SDL_Color c = toSdl(color, 1);
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{quad[i].x, quad[i].y}, c, {uv[i][0], uv[i][1]}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, texture, v, 4, idx, 6);
}

void drawWipe(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, float ttime) {
    if (!texture || ttime >= kWipeEnd)
        return;
    constexpr float soft = 0.15f;
    float progress = std::clamp(ttime / kWipeEnd, 0.0f, 1.0f);
    float edge = progress * (1 + soft); // columns left of edge - soft are gone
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
        if (verts[static_cast<std::size_t>(2 * i)].color.a == 0 &&
            verts[static_cast<std::size_t>(2 * i + 2)].color.a == 0)
            continue;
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
