#pragma once
// The fade overlay: a cover of one colour over the whole target with a soft-edged round hole that opens
// from the centre. Drawn as rows of plain fills for the covered part and a few 1:1 copies from one
// streaming texture for the soft edge (no triangles, no temporary surfaces); closed and opaque, one fill
// without blending.

#include "engine/core/color.hpp"

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbin::effects {

// "_Ttime" at which the overlay is fully open.
constexpr float kOverlayOpen = 1.6f;

// The streaming texture of the soft edge, kept from frame to frame by the overlay's renderer.
class OverlayCanvas {
public:
    OverlayCanvas() = default;
    ~OverlayCanvas();
    OverlayCanvas(const OverlayCanvas&) = delete;
    OverlayCanvas& operator=(const OverlayCanvas&) = delete;

    // A width × height texture on the renderer (made again after a change of size or renderer).
    SDL_Texture* on(const std::shared_ptr<SDL_Renderer>& renderer, int width, int height);

private:
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<SDL_Renderer> owner_;
    int width_ = 0, height_ = 0;
};

// Covers the whole target at ttime <= 0; the hole opens as ttime grows and has left the screen at
// kOverlayOpen.
void drawOverlay(const std::shared_ptr<SDL_Renderer>& renderer, OverlayCanvas& canvas, int width, int height,
                 Color color, float ttime);
// Whether the overlay covers the whole target opaquely (closed, with an opaque colour).
bool overlayIsOpaque(Color color, float ttime);

} // namespace tobbin::effects
