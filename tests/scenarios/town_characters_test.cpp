// The characters in the real town: drawn and touchable in front of its camera, called into view by their
// buttons.

#include "engine/render/camera.hpp"
#include "game/touch/depth.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <algorithm>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

class TownCharacters : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.width = 320;
        cfg.height = 180;
        restart(cfg);
        ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    }
};

TEST_F(TownCharacters, EveryPlaceOfTheDepthTableLiesInFrontOfTheTownCamera) {
    frames(1);
    tobbin::Camera* camera = GameObject::find("Main Camera")->getComponent<tobbin::Camera>();
    const auto& order = Tobbinvale::ZOrder::Instance().order;
    const float nearest = *std::min_element(order.begin(), order.end());
    EXPECT_GT(nearest, camera->transform().position().z + camera->nearClipPlane);
}

} // namespace
} // namespace Quendle::testing
