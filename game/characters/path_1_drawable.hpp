#pragma once
// Draws a path as a line from an anchor to a moving end: a string from a stake to a kite, a lead to the
// finger. Each frame the path's first point goes to the anchor (when there is one) and its last point to
// the followed object (or, without one, under the mouse); the start handle keeps its offset from the
// start, and the end handle keeps its length but turns to lie along the way from the start to the end, so
// the line arrives at the end from the start's side. The path's points are world points here.

#include "engine/core/reflection.hpp"

namespace tobbin {
class LineRenderer;
}

namespace Quendle::Tobbinvale {

class Path_1;

class Path_1Drawable : public tobbin::Component {
    TOBBIN_TYPE(Path_1Drawable, tobbin::Component)

    // Its object's Path_1 when unset.
    tobbin::Ref<Path_1> path;
    float thickness = 0.1f;
    tobbin::Ref<tobbin::GameObject> anchor1;
    tobbin::Ref<tobbin::GameObject> objectToFollow;
    // Its object's LineRenderer when unset.
    tobbin::Ref<tobbin::LineRenderer> line;
    // Line points per segment.
    int subdiv = 1000;

    void Start() override;
    void LateUpdate() override;

    // Moves the path's ends to first and last (as described above) and writes the line's points.
    void Redraw(const glm::vec3* first, const glm::vec3& last);

private:
    bool usable();
    bool warned_ = false;
};

} // namespace Quendle::Tobbinvale
