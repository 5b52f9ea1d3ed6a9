/*
 * Moves its object in a straight line to a destination once the clock reaches `wait`, then
 * disables itself. dist is the fraction of the way covered, so speedCoef 0.5 takes about 2 seconds
 * whatever the distance.
 */
#include "game/flow/camera_go_down.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CameraGoDown) {
    t.field("destination", &CameraGoDown::destination);
    t.field("speedCoef", &CameraGoDown::speedCoef);
    t.field("wait", &CameraGoDown::wait);
    t.field("readyToMove", &CameraGoDown::readyToMove);
    t.field("originalPosition", &CameraGoDown::originalPosition);
    t.field("dist", &CameraGoDown::dist);
}

void CameraGoDown::Start() {
    readyToMove = false;
    dist = 0;
    originalPosition = transform().position();
}

void CameraGoDown::Update() {
    const tobbin::Time& time = tobbin::Time::get();
    if (!readyToMove) {
        // Compared with the running clock, not with the time since Start.
        if (time.time < wait)
            return;
        readyToMove = true;
    }
    // NaN is not <= 0, so isfinite has to catch it.
    if (!destination || !std::isfinite(speedCoef) || speedCoef <= 0) {
        tobbin::log::warnf(
            "{}: CameraGoDown needs a destination and a positive speedCoef (has {}); the camera "
            "stays",
            gameObject().path(), speedCoef);
        setEnabled(false);
        return;
    }
    // Read again every frame, so a destination that moves is followed.
    const glm::vec3 to = destination->transform().position();
    // The move ends on the destination itself rather than a step short of it.
    if (dist >= 1) {
        transform().setPosition(to);
        setEnabled(false);
        return;
    }
    transform().setPosition(originalPosition + (to - originalPosition) * std::clamp(dist, 0.0f, 1.0f));
    dist += time.deltaTime * speedCoef;
}

} // namespace Quendle::Tobbinvale
