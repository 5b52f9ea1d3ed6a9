// The town on a screen held upright: the hanging signs and the sky switch (sun by day, moon at night) all
// show whole, no sign lies over the switch, and a tap on the switch brings the night.

#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "game/environment/g_season.hpp"
#include "tests/scenarios/town_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <ostream>
#include <string>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

struct Box {
    glm::vec2 lo, hi;
    bool overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    // Within o, give or take rounding.
    bool inside(const Box& o) const {
        constexpr float e = 1e-3f;
        return lo.x >= o.lo.x - e && lo.y >= o.lo.y - e && hi.x <= o.hi.x + e && hi.y <= o.hi.y + e;
    }
};

Box boxOf(const tobbin::Collider2D& c) {
    return {c.bounds().min(), c.bounds().max()};
}
Box boxOf(const tobbin::Renderer& r) {
    return {glm::vec2(r.bounds().min()), glm::vec2(r.bounds().max())};
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.lo.x << ", " << b.lo.y << ")..(" << b.hi.x << ", " << b.hi.y << ")";
}

using TownUpright = TownTest;

TEST_F(TownUpright, TheSignsAndTheSkySwitchShowApartAndTheSwitchBringsTheNight) {
    tobbin::EngineConfig tall = smallScreenConfig();
    std::swap(tall.width, tall.height);
    restartAt("2026-07-14T12:00", tall);
    openTown();
    frames(120); // the town has faded in

    tobbin::Camera& camera = *tobbin::Camera::main();
    const Box view{glm::vec2(camera.viewportToWorldPoint({0, 0, 10})),
                   glm::vec2(camera.viewportToWorldPoint({1, 1, 10}))};
    tobbin::Transform& cameraTr = GameObject::find("Main Camera")->transform();
    auto* sky = cameraTr.find("SkyCorner/SkySwitch")->gameObject().getComponent<tobbin::Collider2D>();
    ASSERT_TRUE(sky);
    const Box switchBox = boxOf(*sky);
    EXPECT_TRUE(switchBox.inside(view)) << "switch " << switchBox << " view " << view;

    int signs = 0;
    for (GameObject* sign : cameraTr.find("Signs")->gameObject().children()) {
        ++signs;
        const std::string& name = sign->name();
        const Box picture = boxOf(*sign->getComponent<tobbin::Renderer>());
        EXPECT_TRUE(picture.inside(view)) << name << " " << picture << " view " << view;
        EXPECT_FALSE(picture.overlaps(switchBox)) << name << " lies over the sky switch";
    }
    EXPECT_EQ(signs, 5);

    const glm::vec3 at = sky->transform().position();
    play({{1, fingerAtWorld("began", at.x, at.y)}, {3, fingerAtWorld("ended", at.x, at.y)}});
    frames(60);
    EXPECT_TRUE(Tobbinvale::GSeason::Instance().IsNight());
}

} // namespace
} // namespace Quendle::testing
