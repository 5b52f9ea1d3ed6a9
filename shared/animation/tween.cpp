/*
 * Computes easing and Bézier curves and plays them over time. The static functions of t do the
 * arithmetic; the routine overloads wrap one of them in a callable and hand it to ease or bezier,
 * the two loops that advance progress by frame time. They differ in order: ease advances and then
 * reports, bezier reports and then advances. Both suspend for a frame after each report and call
 * the end callback, if there is one, once the loop is over.
 */
#include "shared/animation/tween.hpp"

#include "engine/core/time.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Quendle::Utils {
namespace {

float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
float s(float t) {
    t = clamp01(t);
    // The divisor is smallest at t = 0.5, where it is 0.5, so it never reaches zero. The curve is
    // symmetric: s(0.25) = 0.0625 / 0.625 = 0.1 and s(0.75) = 0.9.
    return t * t / (t * t + (1 - t) * (1 - t));
}
// Cubic polynomial with two control points; the four weights add up to 1. From 0 to 1 with
// controls 0 and 1, t = 0.5 gives 0.375 + 0.125 = 0.5.
template <class V> V quadratic(const V& from, const V& to, const V& cf, const V& ct, float t) {
    t = clamp01(t);
    const float u = 1 - t;
    return u * u * u * from + 3 * t * u * u * cf + 3 * t * t * u * ct + t * t * t * to;
}

// Progress of one frame; a duration of 0 or less jumps to the end (never 0/0 when game time is paused).
float frameStep(float duration) {
    // A frame of 0.02 s over a duration of 0.5 s advances progress by 0.04. The infinite step
    // relies on the callers' clamp01 to become a usable progress.
    return duration > 0 ? tobbin::Time::get().deltaTime / duration : std::numeric_limits<float>::infinity();
}
void require(const Tween::OnGoing& onGoing) {
    if (!onGoing)
        throw std::invalid_argument("Tween routine started without an eventOnGoing callback");
}

using Curve01 = std::function<float(float)>;

// Forward runs the curve from 0 up to and including 1; backward from 1 down to just above 0.
tobbin::Routine ease(bool forward, Curve01 curve, float duration, Tween::OnGoing onGoing,
                     Tween::OnEnd onEnd) {
    require(onGoing);
    // With steps of 0.4, forward reports the curve at 0.4, 0.8 and 1, and backward at 0.6, 0.2 and
    // 0. The unclamped i decides when to stop, the clamped one what is reported.
    for (float i = forward ? 0.0f : 1.0f; forward ? i <= 1 : i > 0;) {
        const float step = frameStep(duration);
        i += forward ? step : -step;
        onGoing(curve(clamp01(i)));
        // Suspending after the last report as well puts onEnd one frame after the final value.
        co_await tobbin::NextFrame{};
    }
    if (onEnd)
        onEnd();
}

// The callables are taken by value so that they live in the routine's own frame across
// suspensions. Steps of 0.4 report the curve at 0, 0.4 and 0.8; the next progress, 1.2, ends the
// loop.
tobbin::Routine bezier(Curve01 curve, float duration, Tween::OnGoing onGoing, Tween::OnEnd onEnd) {
    require(onGoing);
    for (float i = 0; i < 1;) {
        onGoing(curve(clamp01(i)));
        i += frameStep(duration);
        co_await tobbin::NextFrame{};
    }
    if (onEnd)
        onEnd();
}

} // namespace

float Tween::EasyOut(float min, float max, float t) {
    return min + (max - min) * s(t);
}
float Tween::EasyOut(float t) {
    return s(t);
}
float Tween::Bezier_Linear(float from, float to, float t) {
    t = clamp01(t);
    return (1 - t) * from + t * to;
}
float Tween::Bezier_Linear(float t) {
    return clamp01(t);
}
float Tween::Bezier_Cubic(float from, float to, float ctrl, float t) {
    t = clamp01(t);
    // Second-degree curve: the control pulls the value without being reached in general. From 0 to
    // 0 with control 2, t = 0.5 gives 1.
    return (1 - t) * (1 - t) * from + 2 * t * (1 - t) * ctrl + t * t * to;
}
float Tween::Bezier_Cubic(float t) {
    t = clamp01(t);
    // The three-point form above with both ends at 0 and the control at 2; t = 0.25 gives 0.75.
    return 4 * t * (1 - t);
}
float Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t) {
    return quadratic(from, to, ctrl_from, ctrl_to, t);
}
glm::vec2 Tween::Bezier_Quadratic(const glm::vec2& from, const glm::vec2& to, const glm::vec2& ctrl_from,
                                  const glm::vec2& ctrl_to, float t) {
    return quadratic(from, to, ctrl_from, ctrl_to, t);
}
glm::vec3 Tween::Bezier_Quadratic(const glm::vec3& from, const glm::vec3& to, const glm::vec3& ctrl_from,
                                  const glm::vec3& ctrl_to, float t) {
    return quadratic(from, to, ctrl_from, ctrl_to, t);
}
float Tween::Bezier_Quadratic(float ctrl_from, float ctrl_to, float t) {
    // Only t is clamped, so controls outside [0, 1] can carry the result past the ends.
    return quadratic(0.0f, 1.0f, ctrl_from, ctrl_to, t);
}
float Tween::Bezier_Quadratic(float t) {
    t = clamp01(t);
    // The two end terms vanish because both ends are 0. The value is 0.28125 at t = 0.25, 0 at 0.5
    // and -0.28125 at 0.75.
    return 3 * t * (1 - t) * (1 - t) - 3 * t * t * (1 - t);
}
// Falls from 1 / control at t = 0 to 0 at t = 1, so it starts at 1 only when control is 1. With
// that control, t = 0.5 gives 0.25 / 0.75, about 0.33, and OutQuad gives 0.67.
float Tween::InQuad(float t, float control) {
    const float u = 1 - clamp01(t);
    return u * u / (u * u + control - u);
}
float Tween::OutQuad(float t, float control) {
    return 1 - InQuad(t, control);
}

tobbin::Routine Tween::EasyOut(float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    return ease(true, s, duration, std::move(eventOnGoing), std::move(eventEnd));
}
tobbin::Routine Tween::EasyOut(float min, float max, float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    return ease(
        true, [=](float t) { return EasyOut(min, max, t); }, duration, std::move(eventOnGoing),
        std::move(eventEnd));
}
tobbin::Routine Tween::EasyIn(float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    // Same curve as EasyOut; only the direction of progress differs, so the reported values fall.
    return ease(false, s, duration, std::move(eventOnGoing), std::move(eventEnd));
}
tobbin::Routine Tween::EasyIn(float min, float max, float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    return ease(
        false, [=](float t) { return EasyOut(min, max, t); }, duration, std::move(eventOnGoing),
        std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Linear(float from, float to, float duration, OnGoing eventOnGoing,
                                     OnEnd eventEnd) {
    // The lambda copies the numbers because it runs long after this call has returned. From 0 to
    // 10 in steps of 0.4 it reports 0, 4 and 8; a caller that needs exactly 10 can set it in
    // eventEnd.
    return bezier([=](float t) { return Bezier_Linear(from, to, t); }, duration, std::move(eventOnGoing),
                  std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Linear(float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    return bezier(clamp01, duration, std::move(eventOnGoing), std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Cubic(float from, float to, float controlPoint, float duration,
                                    OnGoing eventOnGoing, OnEnd eventEnd) {
    return bezier([=](float t) { return Bezier_Cubic(from, to, controlPoint, t); }, duration,
                  std::move(eventOnGoing), std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Cubic(float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    // The lambda picks the one-argument overload; the bare overloaded name could not be converted
    // to a std::function.
    return bezier([](float t) { return Bezier_Cubic(t); }, duration, std::move(eventOnGoing),
                  std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float duration,
                                        OnGoing eventOnGoing, OnEnd eventEnd) {
    return bezier([=](float t) { return Bezier_Quadratic(from, to, ctrl_from, ctrl_to, t); }, duration,
                  std::move(eventOnGoing), std::move(eventEnd));
}
tobbin::Routine Tween::Bezier_Quadratic(float duration, OnGoing eventOnGoing, OnEnd eventEnd) {
    return bezier([](float t) { return Bezier_Quadratic(t); }, duration, std::move(eventOnGoing),
                  std::move(eventEnd));
}

} // namespace Quendle::Utils
