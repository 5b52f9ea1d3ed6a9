// The seasons in the real town: the season button wipes the street into the next season, and the season
// record keeps working after going back to the menu and into the town again.

#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "game/environment/coroutine_launcher.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/environment/season_switch_transition.hpp"
#include "game/town/block_manager.hpp"
#include "tests/scenarios/town_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using namespace Tobbinvale;

class TownSeasons : public TownTest {
public:
    void SetUp() override {
        TownTest::SetUp();
        restartAt("2026-07-01T12:00", smallScreenConfig()); // a summer noon
    }
    void openTown() {
        TownTest::openTown();
        frames(60);
    }
    static GSeason& season() { return GSeason::Instance(); }
    static std::string hills() {
        return GameObject::find("Hills 0")
            ->transform()
            .find("Art")
            ->gameObject()
            .getComponent<tobbin::SpriteRenderer>()
            ->sprite.path;
    }
    // The ground strips shown in every block of the street: one letter per block (s, a, w, or - for none).
    static std::string groundStrips() {
        std::string out;
        for (auto& block : GameObject::find("Scroller")->getComponent<BlockManager>()->mInstances) {
            tobbin::Transform* strips = block->transform().find("Ground/Season");
            char c = '-';
            for (const char* s : {"Spring", "Autumn", "Winter"})
                if (strips && strips->find(s)->gameObject().activeSelf())
                    c = static_cast<char>(std::tolower(s[0]));
            out += c;
        }
        return out;
    }
    // The season button, top left next to the home button (200, 645 of 1280 × 720).
    void tapSeasonButton() {
        play({{1, finger("began", 50, 161)}, {3, finger("ended", 50, 161)}});
        frames(4);
    }
    static tobbin::Color sky() { return tobbin::Camera::main()->backgroundColor; }
};

TEST_F(TownSeasons, TheSeasonButtonWipesTheStreetIntoEachSeasonInTurn) {
    openTown();
    ASSERT_EQ(season().CurrentSeason(), ESeason::Summer);
    EXPECT_EQ(sky(), season().SkyboxDay);
    EXPECT_EQ(hills(), "art/town/hills.svg");
    const std::string none(groundStrips().size(), '-');
    EXPECT_EQ(groundStrips(), none);
    auto& wipe = *GameObject::find("SeasonWipe")->getComponent<SeasonSwitchTransition>();
    auto& icon = *GameObject::find("BtnSeason")->getComponent<tobbin::Image>();
    EXPECT_EQ(icon.sprite.path, "art/seasons/icon_summer.svg");

    struct Step {
        ESeason season;
        const char* hills;
        char strip;
        const char* icon;
    };
    const Step steps[] = {
        {ESeason::Autumn, "art/seasons/hills_autumn.svg", 'a', "art/seasons/icon_autumn.svg"},
        {ESeason::Winter, "art/seasons/hills_winter.svg", 'w', "art/seasons/icon_winter.svg"},
        {ESeason::Spring, "art/seasons/hills_spring.svg", 's', "art/seasons/icon_spring.svg"},
        {ESeason::Summer, "art/town/hills.svg", '-', "art/seasons/icon_summer.svg"},
    };
    for (const Step& s : steps) {
        tapSeasonButton();
        EXPECT_EQ(season().CurrentSeason(), s.season);
        EXPECT_TRUE(wipe.Wiping()) << "the old season's picture is being wiped away";
        EXPECT_TRUE(wipe.m_Texture);
        // A second tap while the button rests does nothing.
        tapSeasonButton();
        EXPECT_EQ(season().CurrentSeason(), s.season);
        frames(60);
        EXPECT_FALSE(wipe.Wiping());
        EXPECT_EQ(hills(), s.hills);
        EXPECT_EQ(groundStrips(), std::string(none.size(), s.strip));
        EXPECT_EQ(icon.sprite.path, s.icon);
        EXPECT_EQ(sky(), season().SkyboxDay);
        EXPECT_TRUE(GameObject::find("BtnSeason")->getComponent<tobbin::Button>()->enabled());
    }
}

TEST_F(TownSeasons, MenuAndBackThenNightfallReachesOnlyTheLiveTown) {
    openTown();
    const std::size_t seasonal = season().objectChangingWithSeason.size();
    ASSERT_GT(seasonal, 0u);
    ASSERT_TRUE(engine->scenes().loadScene("Menu"));
    frames(30);
    EXPECT_FALSE(season().pReserve) << "the town's fade host went with the town";
    season().SetIsNight(true); // in the menu: nothing of the town is reached
    openTown();
    ASSERT_TRUE(season().pReserve);
    EXPECT_EQ(sky(), season().SkyboxNight) << "the town opens under the night sky";
    season().SetIsNight(false);
    season().SetCurrentSeason(ESeason::Winter);
    frames(60);
    EXPECT_EQ(sky(), season().SkyboxDay);
    EXPECT_EQ(hills(), "art/seasons/hills_winter.svg");
    EXPECT_EQ(season().objectChangingWithSeason.size(), seasonal) << "the first town's objects were dropped";
    for (auto& b : season().blocksNightManager)
        EXPECT_TRUE(b);
}

} // namespace
} // namespace Quendle::testing
