// The clock face: hand angles by the time of day, and the hands following the engine clock.

#include "game/environment/clock_animator.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <glm/gtc/quaternion.hpp>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::ClockAnimator;

class ClockFace : public SharedTest {
public:
    // The angle of a hand about the view axis, in (-360, 0].
    static float handAngle(const char* name) {
        const glm::quat q = GameObject::find(name)->transform().localRotation();
        float a = glm::degrees(glm::roll(q));
        while (a > 0.001f)
            a -= 360;
        return a;
    }
};

TEST_F(ClockFace, HandsTurnClockwiseByTheHourAndMinute) {
    struct Case {
        int hour, minute, second;
        bool analog;
        float hourAngle, minuteAngle;
    };
    const Case cases[] = {
        {14, 59, 40, false, -420, -354}, // the hour hand exactly on 2
        {14, 30, 0, true, -435, -180},   {14, 30, 30, true, -435, -183},
        {0, 0, 0, false, 0, 0},          {23, 0, 0, true, -690, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ClockAnimator::HourAngle(c.hour, c.minute, c.analog), c.hourAngle) << c.hour;
        EXPECT_FLOAT_EQ(ClockAnimator::MinuteAngle(c.minute, c.second, c.analog), c.minuteAngle) << c.minute;
    }
}

TEST_F(ClockFace, TheClockOnTheBuildingShowsTheEngineClockAndFollowsItEveryMinute) {
    restartAt("2026-07-14T14:58:30");
    loadJson({{"objects", {{{"template", "night/Clock"}}}}});
    frames(2);
    EXPECT_NEAR(handAngle("HourHand"), -60, 0.01);    // on 2 (14 h, discrete)
    EXPECT_NEAR(handAngle("MinuteHand"), -348, 0.01); // on 58
    frames(60 * 61);
    EXPECT_NEAR(handAngle("MinuteHand"), -354, 0.01) << "moved on after a minute of game time";
}

} // namespace
} // namespace Quendle::testing
