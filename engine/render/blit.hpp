#pragma once
// Copies of textures onto the screen in the shapes SDL's software renderer draws fastest:
// - whole-pixel rectangles, exactly the picture's size when the drawn size is within half a pixel of it
//   (a copy a hair narrower than its picture would take the slow scaled path);
// - a scaled copy that the screen edge clips is drawn from the visible part of the picture only (SDL
//   would scale the whole picture into a temporary surface first);
// - mirroring, and a tint or alpha that stays the same from one frame to the next, come from a copy of the
//   picture with them baked in, kept by the texture.
// - a copy drawn pixel for pixel (1:1) by a software renderer is copied straight onto the surface it draws
//   onto (pixel_runs.hpp: clear runs skipped, opaque runs copied; SDL's renderer blends every pixel of a
//   picture with alpha), from the picture's runs or its baked copy once these are made in the background,
//   tinted and mirrored on the way until then.
// Turned copies go through SDL's general path.

#include "engine/core/color.hpp"

#include <SDL_rect.h>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace tobbin {

class Texture;

enum BlitFlip { kFlipNone = 0, kFlipX = 1, kFlipY = 2 };

struct BlitRequest {
    SDL_FRect dst{};               // target pixels, origin top left
    const SDL_Rect* src = nullptr; // part of the picture (nullptr: all of it)
    Color tint{};                  // multiplies the picture (alpha included)
    int flip = kFlipNone;
    double angle = 0;                   // degrees clockwise on screen, about center
    const SDL_FPoint* center = nullptr; // in dst (nullptr: its middle)
};

// Copies drawn pixel for pixel by `renderer`, a software renderer, are copied directly onto `surface`, the
// surface it draws onto, or else `window`'s surface; one renderer at a time, (nullptr, nullptr, nullptr) for
// none. Copies by other renderers go through them.
void blitDirectlyOnto(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);

void blit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& request);
// Makes ahead what such a copy will use (its copy with the tint and mirroring baked in, and the renderer's
// copy of that, or for a copy drawn directly the runs it is copied from, made in the background), so that
// the first copy only draws. The texture's pixels must be at hand.
void prepareBlit(const std::shared_ptr<SDL_Renderer>& renderer, Texture& texture, const BlitRequest& request);

} // namespace tobbin
