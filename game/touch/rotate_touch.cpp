/*
 * Turns objects about z, once as a fading swing started by a press and once as an endless sweep.
 * For the swing, enabling stores the rest angles, a press resets the clock, and Update writes rest
 * plus offset until the time is up. The angles are computed from the stored rest, not from the
 * last frame, so errors do not add up.
 */
#include "game/touch/rotate_touch.hpp"

#include "engine/core/time.hpp"

#include <cmath>
#include <numbers>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(RotateTouch) {
    t.field("elasticity", &RotateTouch::elasticity);
    t.field("amplitude", &RotateTouch::amplitude);
    t.field("Target", &RotateTouch::Target);
    t.field("SwitchEveryTouch", &RotateTouch::SwitchEveryTouch);
    t.field("run", &RotateTouch::run);
    t.field("t", &RotateTouch::t);
    t.field("positionInitial", &RotateTouch::positionInitial);
}

TOBBIN_REGISTER(RotateBetweenAngle) {
    t.field("min", &RotateBetweenAngle::min);
    t.field("max", &RotateBetweenAngle::max);
    t.field("currentAngle", &RotateBetweenAngle::currentAngle);
    t.field("speed", &RotateBetweenAngle::speed);
}

tobbin::Transform* RotateTouch::target() {
    // A target that was assigned but is gone gives null; it does not fall back to the component's
    // own object.
    auto* g = Target.assigned() ? Target.get() : &gameObject();
    return g ? &g->transform() : nullptr;
}

void RotateTouch::OnEnable() {
    run = false;
    if (auto* tr = target())
        positionInitial = tr->localEulerAngles();
}

void RotateTouch::OnDisable() {
    if (run)
        rest();
}

void RotateTouch::rest() {
    run = false;
    if (auto* tr = target())
        tr->setLocalEulerAngles(positionInitial);
}

void RotateTouch::OnPress(PointerData&) {
    run = true;
    // A press during a swing starts it over, with the rest angles from the enable still in use.
    t = 0;
    if (SwitchEveryTouch)
        amplitude = -amplitude;
}

void RotateTouch::Update() {
    if (!run)
        return;
    auto* tr = target();
    if (!tr) {
        run = false;
        return;
    }
    // With elasticity 2, amplitude -10 and t = 0.125, the sine is sin(π/2) = 1 and the decay
    // e^-0.25, about 0.78, so the offset is about -7.8 degrees.
    const float offset =
        amplitude * std::sin(t * elasticity * 2.0f * std::numbers::pi_v<float>) * std::exp(-2.0f * t);
    tr->setLocalEulerAngles(positionInitial + glm::vec3(0, 0, offset));
    t += tobbin::Time::get().deltaTime;
    if (t >= elasticity)
        rest();
}

void RotateBetweenAngle::Update() {
    currentAngle += speed * tobbin::Time::get().deltaTime;
    transform().setEulerAngles(glm::vec3(0, 0, currentAngle));
    // The sign of the speed is tested too, so an angle still past the end in the next frame does
    // not turn the motion round again.
    if ((speed > 0 && currentAngle > max) || (speed < 0 && currentAngle < min))
        speed = -speed;
}

} // namespace Quendle::Tobbinvale
