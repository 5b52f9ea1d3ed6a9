/*
 * Stretches a path between two ends on every frame and copies it into a line. LateUpdate picks the
 * ends, and Redraw moves the path's own points, then samples them segment by segment. The points
 * are changed in place, so each redraw starts from the handles the last one left, and whatever
 * else uses the same path gets the moved ends.
 */
#include "game/characters/path_1_drawable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "game/characters/path_1.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(Path_1Drawable) {
    t.field("path", &Path_1Drawable::path);
    t.field("thickness", &Path_1Drawable::thickness);
    t.field("anchor1", &Path_1Drawable::anchor1);
    t.field("objectToFollow", &Path_1Drawable::objectToFollow);
    t.field("line", &Path_1Drawable::line);
    t.field("subdiv", &Path_1Drawable::subdiv);
}

// Tested again at each redraw, so a path that gets its points later is drawn from then on; the
// warning comes once.
bool Path_1Drawable::usable() {
    if (path && line && path->segmentCount() > 0)
        return true;
    if (!warned_)
        tobbin::log::warnf("{}: Path_1Drawable needs a Path_1 of at least four points and a LineRenderer; "
                           "nothing is drawn",
                           gameObject().path());
    warned_ = true;
    return false;
}

void Path_1Drawable::Start() {
    if (!path)
        path = getComponent<Path_1>();
    if (!line)
        line = getComponent<tobbin::LineRenderer>();
    if (subdiv < 1) {
        tobbin::log::warnf("{}: Path_1Drawable subdiv {} taken as 1", gameObject().path(), subdiv);
        subdiv = 1;
    }
    if (!usable())
        return;
    line->startWidth = line->endWidth = thickness;
    line->positions.assign(static_cast<std::size_t>(subdiv * path->segmentCount()), glm::vec3(0));
}

void Path_1Drawable::LateUpdate() {
    if (!path || !line)
        return;
    // Stays null without an anchor, which leaves the path's first point where it is.
    const glm::vec3* first = nullptr;
    glm::vec3 start(0);
    if (anchor1) {
        start = anchor1->transform().position();
        first = &start;
    }
    // With neither a followed object nor a main camera the line ends at the origin.
    glm::vec3 end(0);
    if (objectToFollow) {
        end = objectToFollow->transform().position();
    } else if (tobbin::Camera* camera = tobbin::Camera::main()) {
        end = camera->screenToWorldPoint(glm::vec3(tobbin::Input::mousePosition(), 0));
        end.z = 0;
    }
    Redraw(first, end);
}

void Path_1Drawable::Redraw(const glm::vec3* first, const glm::vec3& last) {
    if (!usable())
        return;
    std::vector<glm::vec3>& p = path->points;
    const std::size_t n = static_cast<std::size_t>(path->segmentCount());
    const std::size_t lastIndex = 3 * n;
    // Taken before the ends move, as both handles are rebuilt from the old offsets.
    const glm::vec3 oldStart = p[0], oldHandle = p[1];
    const glm::vec3 tangent = p[lastIndex] - p[lastIndex - 1];
    if (first)
        p[0] = *first;
    p[lastIndex] = last;
    // The end handle keeps its length and turns to the way from the start to the end (no turn when they
    // meet).
    const glm::vec3 way = p[lastIndex] - p[0];
    // With the start at (0, 0), the end at (10, 0) and an old handle length of 2, the handle lands
    // at (8, 0). The threshold avoids dividing by a zero length.
    const float wayLength = glm::length(way);
    if (wayLength > 1e-6f)
        p[lastIndex - 1] = p[lastIndex] - way * (glm::length(tangent) / wayLength);
    else
        p[lastIndex - 1] = p[lastIndex] - tangent;
    p[1] = p[0] - (oldStart - oldHandle);

    const std::size_t perSegment = static_cast<std::size_t>(std::max(1, subdiv));
    line->positions.resize(perSegment * n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < perSegment; ++i) {
            // The parameter stops short of 1: four points per segment give 0, 0.25, 0.5 and 0.75,
            // and the joint comes once, as the next segment's 0.
            glm::vec3 at =
                path->pointAt(static_cast<int>(k), static_cast<float>(i) / static_cast<float>(perSegment));
            at.z = 0;
            line->positions[k * perSegment + i] = at;
        }
}

} // namespace Quendle::Tobbinvale
