#pragma once
// The built-in material effects drawn as triangle meshes with per-vertex colour (the overlay has its own
// file).

#include "engine/core/color.hpp"

#include <array>
#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbin::effects {

// "_Ttime" at which the wipe has revealed everything.
constexpr float kWipeEnd = 2.0f;

// Corners in target pixels: bottom left, bottom right, top right, top left.
using Quad = std::array<glm::vec2, 4>;

// The quad filled with the texture (or plain colour without one), multiplied by colour.
void fillQuad(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, Color color);
// The texture over the quad at ttime 0, wiped away left to right with a soft edge until kWipeEnd.
void drawWipe(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, float ttime);

} // namespace tobbin::effects
