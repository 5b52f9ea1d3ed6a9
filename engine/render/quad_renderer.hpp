#pragma once
// A unit square (1 × 1 world units, centred on its object) drawn by its material: the carrier of the
// built-in effects. With the overlay effect it covers the camera's whole view instead.

#include "engine/render/overlay.hpp"
#include "engine/render/renderer.hpp"

namespace tobbin {

class QuadRenderer : public Renderer {
    TOBBIN_TYPE(QuadRenderer, Renderer)

    Bounds bounds() const override;
    void draw(const RenderContext& ctx) override;
    bool coversView() const override;

private:
    effects::OverlayCanvas overlay_;
};

} // namespace tobbin
