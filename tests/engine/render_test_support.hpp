#pragma once
// Helpers of the render tests: a camera and plain coloured squares, drawn headless and probed by pixel.

#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/engine_fixture.hpp"

#include <array>
#include <cstdint>

namespace tobbin::testing {

using Rgba = std::array<std::uint8_t, 4>;

class RenderTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        engine->project().setSortingLayers({"Back", "Default", "Front"});
    }

    // A main camera at (0, 0, -10) showing 10 world units vertically: 72 pixels per unit at 1280 × 720.
    Camera* camera(Color background = {0, 0, 0, 1}) {
        GameObject* g = GameObject::create("Main Camera");
        g->setTag("MainCamera");
        g->transform().setPosition({0, 0, -10});
        auto* c = g->addComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }

    // A square of one colour, `size` world units wide.
    SpriteRenderer* square(const std::string& name, glm::vec3 pos, Rgba rgb, std::string layer = "Default",
                           int order = 0, float size = 1) {
        GameObject* g = GameObject::create(name);
        g->transform().setPosition(pos);
        g->transform().setLocalScale({size, size, 1});
        auto* r = g->addComponent<SpriteRenderer>();
        r->setSprite(Sprite::create(Texture::solid(100, 100, rgb[0], rgb[1], rgb[2])));
        r->sortingLayerName = std::move(layer);
        r->sortingOrder = order;
        return r;
    }

    // Renders one frame and returns the picture.
    FrameImage draw() {
        frames(1);
        return RenderSystem::instance()->readFrame();
    }

    static constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kBlack{0, 0, 0, 255};
};

} // namespace tobbin::testing
