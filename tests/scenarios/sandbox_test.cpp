// A child in the sandbox: flings a crate across the ground and drops another into the pond.

#include "engine/input/input_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
namespace {

using Sandbox = SharedTest;

TEST_F(Sandbox, AFlungCrateLandsElsewhereAndADroppedOneSinksInThePond) {
    ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
    std::string error;
    auto timeline = tobbin::InputTimeline::load(fixtures() / "touch" / "sandbox_fling.json", error);
    ASSERT_TRUE(timeline) << error;
    tobbin::InputSystem::instance()->setTimeline(*timeline);
    frames(240);
    auto* flung = tobbin::GameObject::find("Crate C");
    auto* dropped = tobbin::GameObject::find("Crate A");
    EXPECT_LT(flung->transform().position().x, -4.5f);          // thrown to the left, from x = 0
    EXPECT_NEAR(flung->transform().position().y, -1.9f, 0.05f); // resting on the ground
    EXPECT_EQ(flung->getComponent<tobbin::SpriteRenderer>()->sortingLayerName, "ObjectOutside");
    EXPECT_NEAR(dropped->transform().position().x, 3.0f, 1.0f);
    EXPECT_EQ(dropped->getComponent<tobbin::SpriteRenderer>()->sortingLayerName, "Background");
    EXPECT_FALSE(logs.contains("[E]"));
}

} // namespace
} // namespace Quendle::testing
