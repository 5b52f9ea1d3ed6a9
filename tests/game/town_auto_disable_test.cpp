// A short-lived effect takes the default layer of its parent's side, by the numbers of the project the
// engine runs on, and then goes away.

#include "engine/core/engine.hpp"
#include "game/town/auto_disable.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

using AutoDisableTest = SharedTest;

TEST_F(AutoDisableTest, TheEffectTakesItsSidesLayerInEveryProjectAndEnds) {
    auto effectUnder = [&](const char* side) {
        loadJson(
            {{"objects",
              {{{"name", "House"},
                {"layer", side},
                {"children",
                 {{{"name", "Splash"}, {"components", {{{"type", "AutoDisable"}, {"delay", 0.5}}}}}}}}}}});
        frames(6); // two fixed steps
        return GameObject::find("Splash");
    };
    // The game's project first, then one that numbers the same layers differently.
    for (const char* fixture : {"", "layers"}) {
        if (*fixture)
            startIn(fixture);
        const auto& project = tobbin::Engine::current().project();
        for (auto [side, expected] :
             {std::pair{"HouseOutside", "DefaultOutside"}, {"HouseInside", "DefaultInside"}}) {
            GameObject* splash = effectUnder(side);
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(splash->layer(), project.nameToLayer(expected)) << side << " " << fixture;
            frames(30);
            EXPECT_FALSE(splash->activeSelf()) << side << " " << fixture;
        }
    }
}

} // namespace
} // namespace Quendle::testing
