// The town's street at night: house and shop fronts in the street's night light with their windows lit,
// fireflies in the park and glowing lanterns; by day all of them are gone again.

#include "engine/render/sprite_renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/town/open_house.hpp"
#include "tests/scenarios/town_fixture.hpp"

#include <string>
#include <vector>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using namespace Tobbinvale;

class TownNightLook : public TownTest {
public:
    // Every object of the street with that name, hidden ones too.
    static std::vector<GameObject*> named(const std::string& name) {
        std::vector<GameObject*> out;
        GameObject::find("Street")->visit(true, [&](const GameObject& g) {
            if (g.name() == name)
                out.push_back(const_cast<GameObject*>(&g));
            return true;
        });
        return out;
    }
    static int shown(const std::vector<GameObject*>& things) {
        int n = 0;
        for (auto* g : things)
            n += g->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(TownNightLook, AtNightFrontsAreDarkWithLitWindowsFirefliesAndLanternsAndByDayNone) {
    restartAt("2026-07-14T21:00", smallScreenConfig());
    openTown();
    frames(2);
    GSeason& season = GSeason::Instance();
    const auto windows = named("FX_WindowsLit"), fireflies = named("Fireflies"), glows = named("Glow");
    // Six houses and shops that open, the green house and the flower shop (the festive house is not built
    // in July).
    EXPECT_EQ(windows.size(), 8u);
    EXPECT_EQ(fireflies.size(), 1u);
    EXPECT_GE(glows.size(), 2u) << "the lanterns of the red and the green house";
    EXPECT_EQ(shown(windows), static_cast<int>(windows.size()));
    EXPECT_EQ(shown(fireflies), 1);
    EXPECT_EQ(shown(glows), static_cast<int>(glows.size()));
    const auto houses = tobbin::FindObjectsOfType<OpenHouse>(true);
    ASSERT_EQ(houses.size(), 6u);
    for (auto* house : houses) {
        const tobbin::Color wall = house->front->transform()
                                       .find("Wall")
                                       ->gameObject()
                                       .getComponent<tobbin::SpriteRenderer>()
                                       ->tint();
        EXPECT_NEAR(wall.b, season.LightOutsideByNight.b, 1e-5) << house->gameObject().path();
        EXPECT_NEAR(wall.r, season.LightOutsideByNight.r, 1e-5) << house->gameObject().path();
    }

    season.SetIsNight(false);
    EXPECT_EQ(shown(windows) + shown(fireflies) + shown(glows), 0);
}

} // namespace
} // namespace Quendle::testing
