/*
 * Draws a saved curve as debug lines, placed by the transform of the object that carries the
 * component. LateUpdate makes sure the curve has samples, then turns local points into world
 * points and draws the polyline with its handles, the sample crosses, or both. ComputePath
 * forwards to the curve, whose sample list is what the drawing reads.
 */
#include "shared/animation/path_viewer.hpp"

#include "engine/core/reflection.hpp"
#include "engine/render/render_system.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(PathSaved) {
    t.field("path", &PathSaved::path);
}
TOBBIN_REGISTER(PathViewer) {
    t.field("path", &PathViewer::path);
    t.field("alwaysVisible", &PathViewer::alwaysVisible);
    t.field("showPath", &PathViewer::showPath);
    t.field("pathColor", &PathViewer::pathColor);
    t.field("showPreComputedPath", &PathViewer::showPreComputedPath);
    t.field("computedPathColor", &PathViewer::computedPathColor);
    t.op("ComputePath", &PathViewer::ComputePath);
}

void PathViewer::ComputePath() {
    if (PathSaved* saved = path.get())
        saved->path.ComputePath();
}

void PathViewer::LateUpdate() {
    PathSaved* saved = path.get();
    auto* lines = tobbin::RenderSystem::instance();
    if (!alwaysVisible || !saved || !lines)
        return;
    Curve& curve = saved->path;
    if (curve.path.size() >= 2)
        curve.EvalLocal(0); // samples the path when it has none
    // World points are rotated, then translated; the object's scale plays no part.
    const glm::vec3 at = transform().position();
    const glm::quat turn = transform().rotation();
    auto world = [&](const glm::vec3& local) { return at + turn * local; };
    const auto& samples = curve.preComputedPath;
    if (showPath) {
        // Written as i + 1 < size() because size() - 1 would wrap to a huge number on an empty
        // list.
        for (std::size_t i = 0; i + 1 < samples.size(); ++i)
            lines->addDebugLine(world(samples[i].position), world(samples[i + 1].position), pathColor, 0);
        for (const NodeData& n : curve.path) {
            // Handles are stored as offsets from their node: a node at (1, 0, 0) with an offset of
            // (0, 2, 0) gets a line to (1, 2, 0).
            lines->addDebugLine(world(n.position), world(n.position + n.controle_p), pathColor, 0);
            lines->addDebugLine(world(n.position), world(n.position + n.controle_n), pathColor, 0);
        }
    }
    if (showPreComputedPath) {
        const float r = 0.05f;
        for (const ComputedPath& s : samples) {
            // Two diagonals in the local XY plane, 0.1 wide and high, so the cross turns with the
            // object.
            lines->addDebugLine(world(s.position + glm::vec3(-r, -r, 0)),
                                world(s.position + glm::vec3(r, r, 0)), computedPathColor, 0);
            lines->addDebugLine(world(s.position + glm::vec3(-r, r, 0)),
                                world(s.position + glm::vec3(r, -r, 0)), computedPathColor, 0);
        }
    }
}

} // namespace Quendle::Tools
