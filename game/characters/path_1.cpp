/*
 * Runs an object along its path one frame at a time: Update hands the frame time to step, which
 * checks the position, updates the speed, places the object and then lets advance move
 * currentPercent on. The object therefore shows the position worked out in the frame before.
 * Leaving the path is noticed at the start of the next step, which only resets currentPercent and
 * moves nothing.
 */
#include "game/characters/path_1.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(Path_1) {
    t.field("objectToMove", &Path_1::objectToMove);
    t.field("points", &Path_1::points);
    t.field("count", &Path_1::count);
    t.field("autostart", &Path_1::autostart);
    t.field("v", &Path_1::v);
    t.field("a", &Path_1::a);
    t.field("loop", &Path_1::loop);
    t.field("rotationAuto", &Path_1::rotationAuto);
    t.field("vPositive", &Path_1::vPositive);
    t.field("run", &Path_1::run);
    t.field("currentPercent", &Path_1::currentPercent);
    t.field("subdiv", &Path_1::subdiv);
    t.op("StartFollowPath", &Path_1::StartFollowPath);
    t.op("RestartFollowPath", &Path_1::RestartFollowPath);
    t.op("StopFollowPath", &Path_1::StopFollowPath);
}

void Path_1::Start() {
    if (autostart)
        run = true;
}

void Path_1::Update() {
    if (run)
        step(tobbin::Time::get().deltaTime);
}

// Takes over the path and its motion settings but begins at the start of the path. objectToMove,
// subdiv and the warning flags keep their own values.
void Path_1::copy(const Path_1& other) {
    points = other.points;
    count = other.count;
    autostart = other.autostart;
    v = other.v;
    a = other.a;
    loop = other.loop;
    rotationAuto = other.rotationAuto;
    vPositive = other.vPositive;
    run = other.run;
    antPos = glm::vec3(0);
    currentPercent = 0;
}

int Path_1::segmentCount() const {
    // Neighbouring segments share a point, so n segments take 3n + 1 points: 4 give one, 6 still
    // one, 7 two. The size test also keeps the unsigned subtraction from wrapping on an empty
    // list.
    return points.size() < 4 ? 0 : static_cast<int>((points.size() - 1) / 3);
}

glm::vec3 Path_1::CalculateBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                       const glm::vec3& p3) {
    const float u = 1 - t;
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 Path_1::pointAt(int k, float t) const {
    const int n = segmentCount();
    // Too few points for a segment give the first point, and the origin only when there is none.
    if (n == 0)
        return points.empty() ? glm::vec3(0) : points.front();
    const auto i = static_cast<std::size_t>(3 * std::clamp(k, 0, n - 1));
    return CalculateBezierPoint(t, points[i], points[i + 1], points[i + 2], points[i + 3]);
}

// k is not clamped here, so callers must pass an existing segment. A segment that closes on itself
// has no chord and falls back on its control polygon.
float Path_1::measure(int k) const {
    const auto i = static_cast<std::size_t>(3 * k);
    const float chord = glm::distance(points[i], points[i + 3]);
    if (chord > 1e-5f)
        return chord;
    return glm::distance(points[i], points[i + 1]) + glm::distance(points[i + 1], points[i + 2]) +
           glm::distance(points[i + 2], points[i + 3]);
}

tobbin::GameObject& Path_1::moved() {
    return objectToMove ? *objectToMove : gameObject();
}

void Path_1::step(float dt) {
    const int n = segmentCount();
    if (n == 0) {
        if (!warnedShort_)
            tobbin::log::warnf("{}: Path_1 needs at least four points, has {}", gameObject().path(),
                               points.size());
        warnedShort_ = true;
        return;
    }
    const float end = static_cast<float>(n);
    // Written as a negation so that a NaN position is caught too. With two segments, a loop starts
    // again at 0 forwards or at 1.99 backwards; without loop the value parks at 2 and later steps
    // end here.
    if (!(currentPercent >= 0 && currentPercent < end)) {
        currentPercent = loop ? (v >= 0 ? 0 : end - 0.01f) : end;
        return;
    }
    v += a * dt;
    if (!std::isfinite(v)) {
        if (!warnedSpeed_)
            tobbin::log::warnf("{}: Path_1 speed is not a number, taken as 0", gameObject().path());
        warnedSpeed_ = true;
        v = 0;
    }
    if (v < 0 && vPositive)
        v = 0;

    tobbin::Transform& transform = moved().transform();
    // Read before the object is placed, since the rotation below needs the way it has just come.
    antPos = transform.localPosition();
    const int k = static_cast<int>(currentPercent);
    const glm::vec3 at = pointAt(k, currentPercent - static_cast<float>(k));
    transform.setLocalPosition(at);
    advance(v * dt, n);

    if (rotationAuto && std::abs(v) > 0.01f) {
        // Backwards the motion is flipped, so the x axis keeps pointing up the path: going from
        // (1, 0) to (0, 0) with v = -2 gives (1, 0), an angle of 0.
        const glm::vec3 dir = (at - antPos) * (v > 0 ? 1.0f : -1.0f);
        // A shift this small has no usable direction; the old angle stays.
        if (dir.x * dir.x + dir.y * dir.y > 1e-12f) {
            const glm::vec3 e = transform.localEulerAngles();
            transform.setLocalEulerAngles({e.x, e.y, glm::degrees(std::atan2(dir.y, dir.x))});
        }
    }
}

// Needs currentPercent inside the path, as step has checked. From 0.5 with distance 3 and segment
// lengths 2 and 4, the first segment uses up 1, the remaining 2 are half of the second, and the
// result is 1.5.
void Path_1::advance(float distance, int n) {
    int k = static_cast<int>(currentPercent);
    float t = currentPercent - static_cast<float>(k);
    // Each pass either ends the step or moves to a neighbouring segment, so a huge step ends at a path end.
    while (distance != 0) {
        const float length = measure(k);
        if (distance > 0) {
            const float rest = (1 - t) * length;
            if (length > 0 && distance < rest) {
                currentPercent = static_cast<float>(k) + t + distance / length;
                return;
            }
            distance = length > 0 ? distance - rest : distance;
            if (++k >= n) {
                currentPercent = static_cast<float>(n);
                return;
            }
            t = 0;
        } else {
            const float rest = t * length;
            if (length > 0 && -distance < rest) {
                currentPercent = static_cast<float>(k) + t + distance / length;
                return;
            }
            distance = length > 0 ? distance + rest : distance;
            if (--k < 0) {
                // Zero would still count as on the path; below it, the next step's range check
                // sees that the start was passed.
                currentPercent = -0.001f; // passed the start
                return;
            }
            t = 1;
        }
    }
    currentPercent = static_cast<float>(k) + t;
}

} // namespace Quendle::Tobbinvale
