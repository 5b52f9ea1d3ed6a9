/*
 * Turns two hands to the engine clock's time: Update adds up frame time and calls ShowTime, which
 * reads the clock afresh, so no error builds up in the angles.
 */
#include "game/environment/clock_animator.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/time.hpp"

#include <glm/gtc/quaternion.hpp>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(ClockAnimator) {
    t.field("hours", &ClockAnimator::hours);
    t.field("minutes", &ClockAnimator::minutes);
    t.field("analog", &ClockAnimator::analog);
}

float ClockAnimator::HourAngle(int hour, int minute, bool analog) {
    // For 15:30 an analog clock gives -30 * 15.5 = -465 degrees, a full turn and -105; a discrete
    // one gives -450, which looks the same as -90.
    const float h =
        analog ? static_cast<float>(hour) + static_cast<float>(minute) / 60.0f : static_cast<float>(hour);
    return -hoursToDegrees * h;
}

float ClockAnimator::MinuteAngle(int minute, int second, bool analog) {
    const float m =
        analog ? static_cast<float>(minute) + static_cast<float>(second) / 60.0f : static_cast<float>(minute);
    return -minutesToDegrees * m;
}

void ClockAnimator::Start() {
    ShowTime();
}

void ClockAnimator::Update() {
    sinceShown_ += tobbin::Time::get().deltaTime;
    if (sinceShown_ >= kPollSeconds)
        ShowTime();
}

void ClockAnimator::ShowTime() {
    // The overshoot past 60 seconds is dropped, so the wait runs from the last showing.
    sinceShown_ = 0;
    const tobbin::DateTime now = tobbin::Clock::get().now();
    auto turn = [](tobbin::GameObject* hand, float degrees) {
        if (hand)
            hand->transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
    };
    turn(hours.get(), HourAngle(now.hour, now.minute, analog));
    turn(minutes.get(), MinuteAngle(now.minute, now.second, analog));
}

} // namespace Quendle::Tobbinvale
