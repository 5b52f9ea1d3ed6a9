#pragma once
// A polyline through world points (or points local to its object), of a width that runs from start to end,
// coloured from startColor to endColor along its length.

#include "engine/render/renderer.hpp"

#include <vector>

namespace tobbin {

class LineRenderer : public Renderer {
    TOBBIN_TYPE(LineRenderer, Renderer)

    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false; // joins the last point to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{};
    Color endColor{};

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPosition(int index, const glm::vec3& p);
    // The points in world space.
    std::vector<glm::vec3> worldPoints() const;

    Bounds bounds() const override;
    void draw(const RenderContext& ctx) override;
};

} // namespace tobbin
