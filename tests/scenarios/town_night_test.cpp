// Day and night in the real town: a tap on the sun brings the night (the moon, the stars, the night sky)
// and a tap on the moon brings the day back, also after going to the menu and into the town again; at night
// the garden's rooster brings the day too.

#include "engine/anim/animator.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/camera.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_switch_on_object.hpp"
#include "tests/scenarios/town_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <cmath>
#include <string>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using namespace Tobbinvale;

class TownNight : public TownTest {
public:
    void SetUp() override {
        TownTest::SetUp();
        restartAt("2026-07-14T12:00", smallScreenConfig());
    }
    // Frames until the game time reaches t seconds.
    void until(double t) {
        while (engine->time().time < t)
            frames(1);
    }
    static GSeason& season() { return GSeason::Instance(); }
    static std::string state(const char* path) {
        auto* a = GameObject::find("Main Camera")
                      ->transform()
                      .find(path)
                      ->gameObject()
                      .getComponent<tobbin::Animator>();
        return std::string(a->currentStateInfo().shortName);
    }
    static tobbin::Color sky() { return tobbin::Camera::main()->backgroundColor; }
    // The night in the town as the sky shows it (the switch, a star, the sky colour, clouds and birds).
    void expectNight(bool night) {
        EXPECT_EQ(season().IsNight(), night);
        EXPECT_EQ(state("SkyCorner/SkySwitch"), night ? "Moon" : "Sun");
        EXPECT_EQ(state("Stars/Star 1"), night ? "Star_Loop" : "Star_Out");
        const float starSize =
            GameObject::find("Main Camera")->transform().find("Stars/Star 1/Art")->localScale().x;
        if (night)
            EXPECT_GT(starSize, 0.5f);
        else
            EXPECT_EQ(starSize, 0) << "the stars have gone";
        EXPECT_EQ(sky(), night ? season().SkyboxNight : season().SkyboxDay);
        // The day sky's things sleep at night (hidden things are not found by name).
        for (const char* name : {"Clouds", "Bird", "Bird Small"})
            EXPECT_EQ(GameObject::find(name) != nullptr, !night) << name;
    }
};

TEST_F(TownNight, ATapOnTheSunBringsTheNightAndOneOnTheMoonTheDay) {
    openTown();
    std::string error;
    auto timeline = tobbin::InputTimeline::load(fixtures() / "town" / "sky_tap.json", error);
    ASSERT_TRUE(timeline) << error;
    tobbin::InputSystem::instance()->setTimeline(*timeline);
    until(2.9);
    EXPECT_EQ(state("SkyCorner/SkySwitch"), "Sun");
    EXPECT_EQ(state("Stars/Star 1"), "Hidden");
    until(4.5);
    expectNight(true);
    until(7.5);
    expectNight(false);
}

TEST_F(TownNight, MenuAndBackTwiceThenTheSkySwitchReachesOnlyTheLiveTown) {
    openTown();
    const std::size_t listeners = season().changeDay.size();
    for (int trip = 0; trip < 2; ++trip) {
        ASSERT_TRUE(engine->scenes().loadScene("Menu"));
        frames(30);
        EXPECT_LT(season().changeDay.size(), listeners) << "the town's listeners left with it";
        openTown();
    }
    EXPECT_EQ(season().changeDay.size(), listeners);
    frames(60);
    const double now = engine->time().time;
    play({{1, fingerAtWorld("began", 4.7f, 2.35f)}, {3, fingerAtWorld("ended", 4.7f, 2.35f)}});
    until(now + 1.5);
    expectNight(true);
    play({{1, fingerAtWorld("began", 4.7f, 2.35f)}, {3, fingerAtWorld("ended", 4.7f, 2.35f)}});
    until(now + 2.5);
    EXPECT_TRUE(season().IsNight()) << "still resting";
    until(now + 3);
    play({{1, fingerAtWorld("began", 4.7f, 2.35f)}, {3, fingerAtWorld("ended", 4.7f, 2.35f)}});
    until(now + 4.5);
    expectNight(false);
}

TEST_F(TownNight, AtNightTheGardensRoosterBringsTheDay) {
    restartAt("2026-07-14T21:00", smallScreenConfig());
    openTown();
    frames(150); // the switch rests after coming out at night
    play({{1, fingerAtWorld("began", -1.45f, 2.75f)},
          {3, fingerAtWorld("ended", -1.45f, 2.75f)}}); // the garden's sign
    frames(300);
    const float cameraX = tobbin::Camera::main()->transform().position().x;
    GameObject* rooster = nullptr;
    for (auto* o : tobbin::FindObjectsOfType<NightSwitchOnObject>())
        if (o->gameObject().name() == "Rooster" &&
            std::abs(o->transform().position().x - cameraX) < tobbin::Camera::main()->orthographicSize)
            rooster = &o->gameObject();
    ASSERT_TRUE(rooster) << "a rooster in view at x " << cameraX;
    const glm::vec3 at = rooster->transform().position();
    play({{1, fingerAtWorld("began", at.x, at.y)}, {3, fingerAtWorld("ended", at.x, at.y)}});
    frames(60);
    expectNight(false);
}

} // namespace
} // namespace Quendle::testing
