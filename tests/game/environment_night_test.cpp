// Painting the street for the time of day: the markers, the shared tinted materials, the unlit colours of
// movable things, and a whole block repainted at nightfall.

#include "engine/render/renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/environment/night_paint.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <string>

namespace Quendle::testing {
namespace {

using tobbin::Color;
using tobbin::GameObject;
using namespace Tobbinvale;

nlohmann::json sprite(const char* name, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json r = {{"type", "SpriteRenderer"}};
    r.update(extra);
    return {{"name", name}, {"components", {r}}};
}

class Night : public SharedTest {
public:
    // A block whose fixed things are the street (with the marked things under it); a character and an
    // apple stand in it.
    void street() {
        nlohmann::json lamp = sprite("Lamp");
        lamp["tag"] = "LighterThanNight";
        lamp["children"] = {sprite("LampBulb")};
        nlohmann::json glow = sprite("Glow");
        glow["tag"] = "DiplayDuringNight";
        glow["children"] = {sprite("GlowInside")};
        nlohmann::json street = sprite("Street");
        street["id"] = "street";
        street["children"] = {sprite("House"),
                              sprite("Shop"),
                              lamp,
                              glow,
                              sprite("FloorTiles"),
                              sprite("FX_Windows"),
                              sprite("Cover", {{"material", "Effects/Overlay"}})};
        loadJson(
            {{"objects",
              {cameraNode(),
               {{"name", "Block"},
                {"layer", "Blocks"},
                {"components",
                 {{{"type", "NightByBlocks"}, {"OutsideObjects", {"street"}}},
                  {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {14, 32}}, {"offset", {0, 4}}}}},
                {"children",
                 {street,
                  {{"name", "Ground"},
                   {"layer", "Grass"},
                   {"position", {0, -2.8, 0}},
                   {"components", {{{"type", "BoxCollider2D"}, {"size", {14, 1.6}}}}}},
                  {{"template", "characters/Cochon"}, {"position", {1, -1.5, 0}}},
                  {{"template", "characters/Apple"}, {"position", {-1, -1.7, 0}}}}}}}}});
        frames(3);
    }
    static tobbin::Renderer& renderer(const char* name) {
        return *GameObject::find(name)->getComponent<tobbin::Renderer>();
    }
    static Color tint(const char* name) { return renderer(name).tint(); }
    // Found through its parent: hidden things are not found by name.
    static GameObject* glow() { return &GameObject::find("Street")->transform().find("Glow")->gameObject(); }
    static NightByBlocks& block() { return *GameObject::find("Block")->getComponent<NightByBlocks>(); }
};

void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
}

TEST_F(Night, TheKeyOfAColourLeavesAlphaOutAndTruncates) {
    EXPECT_EQ(tintKey({0, 1, 0, 1}), 10000);
    EXPECT_EQ(tintKey({0, 0, 0.01f, 1}), 10000);
    EXPECT_EQ(tintKey({0.5f, 0.5f, 0.5f, 0.2f}), tintKey({0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(tintKey({0.129f, 0, 0, 1}), 12);
}

TEST_F(Night, NightfallRepaintsTheStreetAndKeepsMarkedThings) {
    restartAt("2026-07-14T12:00");
    street();
    GSeason& season = GSeason::Instance();
    EXPECT_FALSE(glow()->activeSelf()) << "hidden by day";

    season.SetIsNight(true);
    const Color night = season.LightOutsideByNight;
    for (const char* name : {"Street", "House", "Shop", "FloorTiles", "FX_Windows"})
        expectColor(tint(name), night, name);
    // Things on a shared material share the one of their colour; Floor and FX things colour their own.
    EXPECT_EQ(renderer("House").sharedMaterial(), renderer("Shop").sharedMaterial());
    EXPECT_NE(renderer("FloorTiles").sharedMaterial(), renderer("House").sharedMaterial());
    EXPECT_NE(renderer("FX_Windows").sharedMaterial(), renderer("House").sharedMaterial());
    // Never painted: the lamp and all below it, an effect quad, what is under a night-only thing.
    for (const char* name : {"Lamp", "LampBulb", "Cover"})
        expectColor(tint(name), {1, 1, 1, 1}, name);
    expectColor(glow()->transform().child(0)->gameObject().getComponent<tobbin::Renderer>()->tint(),
                {1, 1, 1, 1}, "under a night-only thing");
    EXPECT_TRUE(glow()->activeSelf()) << "shown at night";
    // Movable things take the unlit colours: a character its own, a free object the objects'.
    expectColor(tint("Body"), season.characterWithoutLight, "character body");
    expectColor(tint("Apple"), season.objectWithoutLight, "apple");

    season.SetIsNight(false);
    for (const char* name : {"Street", "House", "FloorTiles", "Body", "Apple"})
        expectColor(tint(name), season.LightByDay, name);
    EXPECT_FALSE(glow()->activeSelf());
}

TEST_F(Night, ABlockStartingAtNightIsPaintedForTheNight) {
    restartAt("2026-07-14T21:00");
    street();
    expectColor(tint("House"), GSeason::Instance().LightOutsideByNight, "house");
    expectColor(tint("Apple"), GSeason::Instance().objectWithoutLight, "apple");
    EXPECT_TRUE(glow()->activeSelf());
}

TEST_F(Night, ColoursOfOneKeyShareAMaterialAndRepaintsMakeNoNewOnes) {
    restartAt("2026-07-14T12:00");
    street();
    GameObject* house = GameObject::find("House");
    GameObject* shop = GameObject::find("Shop");
    NightByBlocks::SwitchColor(house, {0, 1, 0, 1}, false, false);
    NightByBlocks::SwitchColor(shop, {0, 0, 0.01f, 0.5f}, false, false);
    EXPECT_EQ(renderer("House").sharedMaterial(), renderer("Shop").sharedMaterial());

    GSeason& season = GSeason::Instance();
    season.SetIsNight(true);
    season.SetIsNight(false);
    const std::size_t warm = TintCache::blocks().size();
    for (int i = 0; i < 4; ++i)
        season.SetIsNight(i % 2 == 0);
    EXPECT_EQ(TintCache::blocks().size(), warm);
}

TEST_F(Night, DestroyedAndRepeatedThingsLeaveTheBlockLists) {
    restartAt("2026-07-14T12:00");
    street();
    NightByBlocks& b = block();
    const std::size_t fixed = b.OutsideObjects.size();
    b.AddObject(GameObject::find("Street"));
    b.AddObject(GameObject::find("Street"));
    EXPECT_EQ(b.OutsideObjects.size(), fixed) << "a thing registered again is listed once";
    ASSERT_TRUE(b.Contains(GameObject::find("Apple")));
    const std::size_t movable = b.TmpOutsideObjects.size();
    tobbin::Destroy(GameObject::find("Apple"));
    frames(1);
    GSeason::Instance().SetIsNight(true);
    EXPECT_EQ(b.TmpOutsideObjects.size(), movable - 1);
}

} // namespace
} // namespace Quendle::testing
