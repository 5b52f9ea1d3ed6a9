#pragma once
// A clock face following the engine clock: its hands are set when it starts and then every 60 seconds of
// game time. An analog clock moves its hands by the fraction of the hour and minute; a discrete one shows
// whole hours and minutes. Hands turn clockwise (negative angles about the view axis), in local rotation.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class ClockAnimator : public tobbin::Component {
    TOBBIN_TYPE(ClockAnimator, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> hours;
    tobbin::Ref<tobbin::GameObject> minutes;
    bool analog = false;

    static constexpr float hoursToDegrees = 30;
    static constexpr float minutesToDegrees = 6;
    static constexpr float kPollSeconds = 60;

    void Start() override;
    void Update() override;

    // The hands' angles (degrees about the view axis) for a time of day.
    static float HourAngle(int hour, int minute, bool analog);
    static float MinuteAngle(int minute, int second, bool analog);

private:
    void ShowTime();
    float sinceShown_ = 0;
};

} // namespace Quendle::Tobbinvale
