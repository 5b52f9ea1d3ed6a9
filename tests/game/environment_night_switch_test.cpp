// The switch in the sky and the things that press it: a press turns day and night, the stars come and go,
// the switch rests after a press (also when its rest was cut short), and a bed or a rooster brings its time
// of day with or without a switch in the scene.

#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_switch.hpp"
#include "game/environment/night_switch_on_object.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <string>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using namespace Tobbinvale;

nlohmann::json star(const char* id, float x) {
    return {{"name", id},
            {"id", id},
            {"position", {x, 3, 0}},
            {"components", {{{"type", "Animator"}, {"controller", "anim/town/Star.json"}}}},
            {"children", {{{"name", "Art"}, {"components", {{{"type", "SpriteRenderer"}}}}}}}};
}

nlohmann::json dayThing(const char* name, const char* switchTo, float x) {
    return {{"name", name},
            {"position", {x, -2, 0}},
            {"components",
             {{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
              {{"type", "NightSwitchOnObject"}, {"switchTo", switchTo}}}}};
}

class SkySwitch : public SharedTest {
public:
    static constexpr float kSkyX = 4, kSkyY = 2;
    // A sky switch with two stars, a bed that brings the night and a rooster that brings the day.
    void sky(bool withSwitch = true) {
        nlohmann::json objects = {cameraNode(),
                                  touchNode(),
                                  star("Star1", -1),
                                  star("Star2", 1),
                                  dayThing("Bed", "Night", -3),
                                  dayThing("Rooster", "Day", 3)};
        if (withSwitch)
            objects.push_back({{"name", "Sky"},
                               {"position", {kSkyX, kSkyY, 0}},
                               {"components",
                                {{{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 0.8}},
                                 {{"type", "Animator"}, {"controller", "anim/town/SkySwitch.json"}},
                                 {{"type", "NightSwitch"},
                                  {"Stars",
                                   {{{"ref", "Star1"}, {"component", "Animator"}},
                                    {{"ref", "Star2"}, {"component", "Animator"}}}}}}},
                               {"children", {{{"name", "Sun"}}, {{"name", "Moon"}, {"active", false}}}}});
        loadJson({{"objects", objects}});
        frames(2);
    }
    void tap(float wx, float wy) {
        play({{1, fingerAtWorld("began", wx, wy)}, {2, fingerAtWorld("ended", wx, wy)}});
        frames(3);
    }
    void tapSky() { tap(kSkyX, kSkyY); }
    static bool night() { return GSeason::Instance().IsNight(); }
    static GameObject& skyObject() { return *GameObject::find("Sky"); }
    static bool resting() { return !skyObject().getComponent<tobbin::Collider2D>()->enabled(); }
    static std::string state(const char* object) {
        return std::string(
            GameObject::find(object)->getComponent<tobbin::Animator>()->currentStateInfo().shortName);
    }
    static float starTime(const char* object) {
        return GameObject::find(object)->getComponent<tobbin::Animator>()->currentStateInfo().normalizedTime;
    }
};

TEST_F(SkySwitch, APressTurnsTheDayAndASecondPressWhileRestingIsIgnored) {
    restartAt("2026-07-14T12:00");
    sky();
    EXPECT_EQ(state("Sky"), "Sun");
    EXPECT_EQ(state("Star1"), "Hidden");

    tapSky();
    EXPECT_TRUE(night());
    EXPECT_TRUE(resting());
    EXPECT_EQ(state("Star1"), "Star_In");
    frames(2);
    EXPECT_EQ(state("Sky"), "Moon") << "the animator was told it is night";

    tapSky(); // within the rest
    EXPECT_TRUE(night());
    frames(30); // the stars twinkle half a second after the press, each from its own point of the clip
    EXPECT_EQ(state("Star1"), "Star_Loop");
    EXPECT_EQ(state("Star2"), "Star_Loop");
    EXPECT_NE(starTime("Star1"), starTime("Star2"));

    frames(90); // the two seconds are over
    EXPECT_FALSE(resting());
    tapSky();
    EXPECT_FALSE(night());
    EXPECT_EQ(state("Star1"), "Star_Out");
    frames(2);
    EXPECT_EQ(state("Sky"), "Sun");
}

TEST_F(SkySwitch, ARestCutShortWhenTheSwitchIsDisabledEndsWithIt) {
    restartAt("2026-07-14T21:00");
    sky();
    EXPECT_TRUE(resting()) << "a switch enabled at night rests first";
    EXPECT_EQ(state("Sky"), "Moon");
    frames(125);
    tapSky();
    ASSERT_FALSE(night());
    ASSERT_TRUE(resting());

    GameObject& switchObject = skyObject(); // not found by name while inactive
    switchObject.setActive(false);          // mid-rest, e.g. while a workshop's camera shows
    frames(5);
    switchObject.setActive(true);
    frames(1);
    EXPECT_FALSE(resting());
    tapSky();
    EXPECT_TRUE(night());
}

TEST_F(SkySwitch, ABedBringsTheNightAndARoosterTheDayWithOrWithoutASwitch) {
    for (bool withSwitch : {true, false}) {
        SCOPED_TRACE(withSwitch ? "with a switch in the sky" : "without one");
        restartAt("2026-07-14T12:00");
        sky(withSwitch);
        tap(3, -2); // the rooster by day: nothing
        EXPECT_FALSE(night());
        tap(-3, -2);
        EXPECT_TRUE(night());
        EXPECT_EQ(state("Star1"), withSwitch ? "Star_In" : "Hidden");
        if (withSwitch) {
            // The bed pressed the switch: the rooster waits for its rest like a press on the sky.
            tap(3, -2);
            EXPECT_TRUE(night());
            frames(120);
        }
        tap(3, -2);
        EXPECT_FALSE(night());
        EXPECT_FALSE(GameObject::find("[SINGLETON]NightSwitch")) << "no bare switch is made";
    }
}

TEST_F(SkySwitch, InTheBlueHouseTheBedBringsTheNightAndTheAlarmClockTheDay) {
    restartAt("2026-07-14T12:00");
    loadJson(streetBlock(nlohmann::json::array({at("houses/HouseBlue", 0, 0)})));
    frames(2);
    tap(1.5f, 0); // the front fades open
    frames(60);
    auto tapOn = [&](const char* name) {
        GameObject* g = GameObject::find(name);
        ASSERT_TRUE(g) << name;
        const glm::vec3 p = g->transform().position();
        tap(p.x, p.y);
    };
    tapOn("AlarmClock");
    EXPECT_FALSE(night());
    tapOn("Blanket");
    EXPECT_TRUE(night());
    tapOn("Blanket");
    EXPECT_TRUE(night());
    tapOn("AlarmClock");
    EXPECT_FALSE(night());
}

} // namespace
} // namespace Quendle::testing
