#pragma once
// The built-in material effects, drawn as triangle meshes with per-vertex colour.

#include "engine/core/color.hpp"

#include <array>
#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbin::effects {

// "_Ttime" at which the overlay is fully open, and at which the wipe has revealed everything.
constexpr float kOverlayOpen = 1.6f;
constexpr float kWipeEnd = 2.0f;

// Corners in target pixels: bottom left, bottom right, top right, top left.
using Quad = std::array<glm::vec2, 4>;

// The quad filled with the texture (or plain colour without one), multiplied by colour.
void fillQuad(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, Color color);
// Covers the whole target at ttime <= 0; a soft-edged round hole opens from the centre as ttime grows
// and has left the screen at kOverlayOpen.
void drawOverlay(SDL_Renderer* r, int width, int height, Color color, float ttime);
// The texture over the quad at ttime 0, wiped away left to right with a soft edge until kWipeEnd.
void drawWipe(SDL_Renderer* r, SDL_Texture* texture, const Quad& quad, float ttime);

} // namespace tobbin::effects
