#pragma once
// Easing curves on the unit interval, as pure functions of a progress t (clamped to [0, 1] first) and as
// routines that run a curve over a duration, report each frame's value, then call an end callback.

#include "engine/core/routine.hpp"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Quendle::Utils {

class Tween {
public:
    using OnGoing = std::function<void(float)>; // required
    using OnEnd = std::function<void()>;        // may be empty

    // s(t) = t² / (t² + (1 − t)²), from min to max.
    static float EasyOut(float min, float max, float t);
    static float EasyOut(float t);
    static float Bezier_Linear(float from, float to, float t);
    static float Bezier_Linear(float t);
    // One control point.
    static float Bezier_Cubic(float from, float to, float ctrl, float t);
    // 4t(1 − t): 0 at both ends, 1 in the middle.
    static float Bezier_Cubic(float t);
    // Two control points.
    static float Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t);
    static glm::vec2 Bezier_Quadratic(const glm::vec2& from, const glm::vec2& to, const glm::vec2& ctrl_from,
                                      const glm::vec2& ctrl_to, float t);
    static glm::vec3 Bezier_Quadratic(const glm::vec3& from, const glm::vec3& to, const glm::vec3& ctrl_from,
                                      const glm::vec3& ctrl_to, float t);
    static float Bezier_Quadratic(float ctrl_from, float ctrl_to, float t);
    // From 0 to 0 through controls +1 and −1: a wave up, then down.
    static float Bezier_Quadratic(float t);
    // u² / (u² + control − u) with u = 1 − t; control above 0.25 keeps the divisor positive.
    static float InQuad(float t, float control);
    static float OutQuad(float t, float control);

    // Routines: the value at each frame's progress. The ease forms report first at one frame's progress and
    // last at t = 1 (EasyIn runs t from 1 down to 0 and reports last at 0), then end on the next frame. The
    // Bézier forms report first at t = 0 and end without reporting t = 1. A duration of 0 or less reports the
    // final value at once.
    static tobbin::Routine EasyOut(float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine EasyOut(float min, float max, float duration, OnGoing eventOnGoing,
                                   OnEnd eventEnd = {});
    static tobbin::Routine EasyIn(float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine EasyIn(float min, float max, float duration, OnGoing eventOnGoing,
                                  OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Linear(float from, float to, float duration, OnGoing eventOnGoing,
                                         OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Linear(float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Cubic(float from, float to, float controlPoint, float duration,
                                        OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Cubic(float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to,
                                            float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
    static tobbin::Routine Bezier_Quadratic(float duration, OnGoing eventOnGoing, OnEnd eventEnd = {});
};

} // namespace Quendle::Utils
