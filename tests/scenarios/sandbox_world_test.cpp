// The sandbox keeps its things: whatever leaves the view falls back in, and the ground and hills reach
// past the view's edges on every screen shape.

#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
namespace {

using SandboxWorld = SharedTest;

TEST_F(SandboxWorld, ThingsThrownOutOfTheViewFallBackIn) {
    ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
    frames(2);
    struct Throw {
        const char* thing;
        glm::vec2 from, velocity;
    };
    const Throw throws[] = {
        {"Crate A", {-3, 5}, {-40, 20}},  // over the left wall
        {"Ball Blue", {3, 5}, {60, 30}},  // over the right wall
        {"Crate B", {0, -3.3f}, {0, -5}}, // let go under the ground
        {"Ball Red", {0, 0}, {1e30f, 0}}, // absurdly fast
        {"Crate C", {0, 1e27f}, {0, 0}},  // let go far above the view (a drag off the top of the screen)
    };
    for (const Throw& t : throws) {
        auto* body = tobbin::GameObject::find(t.thing)->getComponent<tobbin::Rigidbody2D>();
        body->transform().setPosition({t.from.x, t.from.y, 0});
        body->setVelocity(t.velocity);
    }
    frames(600);
    tobbin::Camera* camera = tobbin::Camera::main();
    const float halfW = camera->orthographicSize * camera->aspect();
    for (const Throw& t : throws) {
        const glm::vec3 p = tobbin::GameObject::find(t.thing)->transform().position();
        EXPECT_GT(p.x, -halfW) << t.thing;
        EXPECT_LT(p.x, halfW) << t.thing;
        EXPECT_GT(p.y, -3.0f) << t.thing; // back on the ground (or in the pond)
        EXPECT_LT(p.y, camera->orthographicSize) << t.thing;
    }
}

// On a tiny window a jump of the finger to the float range takes the crate tens of decimal places away
// and the throw's speed beyond the float range: the crate, and the things it lands on, must stay numbers.
TEST_F(SandboxWorld, AThrowFromBeyondTheFloatRangeKeepsEveryThingInTheView) {
    tobbin::EngineConfig cfg = defaultConfig();
    cfg.width = 64;
    cfg.height = 48;
    restart(cfg);
    ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
    frames(120); // everything at rest
    const glm::vec3 crate = tobbin::GameObject::find("Crate C")->transform().position();
    play({{1, fingerAtWorld("began", crate.x, crate.y)},
          {2, finger("moved", -3e38f, 20)},
          {3, finger("moved", -3e38f, 24)},
          {4, finger("moved", 32, 20)},
          {5, finger("ended", 32, 20)}});
    tobbin::Camera* camera = tobbin::Camera::main();
    const float halfW = camera->orthographicSize * camera->aspect(), halfH = camera->orthographicSize;
    int wrong = 0; // frames on which a body's state was not a number
    for (int f = 0; f < 400; ++f) {
        frames(1);
        for (auto* body : tobbin::FindObjectsOfType<tobbin::Rigidbody2D>()) {
            const glm::vec2 p = body->transform().position(), v = body->velocity();
            if (!std::isfinite(p.x + p.y + v.x + v.y + body->rotation() + body->angularVelocity()))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    for (auto* body : tobbin::FindObjectsOfType<tobbin::Rigidbody2D>()) {
        const glm::vec3 p = body->transform().position();
        EXPECT_TRUE(p.x > -halfW - 1 && p.x < halfW + 1 && p.y > -halfH && p.y < halfH)
            << body->gameObject().name() << " at " << p.x << ", " << p.y;
    }
}

TEST_F(SandboxWorld, GroundHillsAndWallsFitEveryScreenShape) {
    for (auto [w, h] : {std::pair{1280, 720}, {2560, 1080}, {3840, 1080}, {1024, 768}}) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.width = w;
        cfg.height = h;
        restart(cfg);
        ASSERT_NE(engine->scenes().loadScene("Sandbox"), nullptr);
        frames(2);
        tobbin::Camera* camera = tobbin::Camera::main();
        const float halfW = camera->orthographicSize * camera->aspect();
        // Ground to stand on and hills behind it right up to both edges.
        for (float x : {-halfW + 0.05f, halfW - 0.05f}) {
            EXPECT_NE(tobbin::Physics2D::OverlapPoint({x, -3.0f}), nullptr) << w << "x" << h << " at " << x;
            bool hills = false;
            for (auto* r : tobbin::FindObjectsOfType<tobbin::SpriteRenderer>())
                if (r->gameObject().name().rfind("Hills", 0) == 0 && r->bounds().min().x <= x &&
                    r->bounds().max().x >= x)
                    hills = true;
            EXPECT_TRUE(hills) << w << "x" << h << " at " << x;
        }
        // The walls stand just outside the view.
        const float left = tobbin::GameObject::find("Wall Left")->transform().position().x;
        const float right = tobbin::GameObject::find("Wall Right")->transform().position().x;
        EXPECT_LT(left, -halfW) << w << "x" << h;
        EXPECT_GT(left, -halfW - 1) << w << "x" << h;
        EXPECT_GT(right, halfW) << w << "x" << h;
        EXPECT_LT(right, halfW + 1) << w << "x" << h;
    }
}

} // namespace
} // namespace Quendle::testing
