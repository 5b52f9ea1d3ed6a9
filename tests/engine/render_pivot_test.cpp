/*
 * Checks that a settings file beside a picture moves its pivot, and that a faulty one leaves the
 * pivot in the centre and is logged.
 */
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {
namespace {

class SpritePivot : public EngineTest {
public:
    void SetUp() override {
        EngineConfig cfg = defaultConfig();
        // Set before start(), so the engine comes up on this test's own art.
        cfg.dataDir = fixtures() / "pivot" / "data";
        start(cfg);
    }
};

TEST_F(SpritePivot, ASettingsFileNextToThePictureSetsItsPivot) {
    auto post = Sprite::load("art/post.svg", 1.0f);
    EXPECT_EQ(post->pivot, glm::vec2(0.5f, 0.0f));
    GameObject* g = GameObject::create("Post");
    auto* sr = g->addComponent<SpriteRenderer>();
    sr->sprite = AssetRef<Sprite>(std::string("art/post.svg"));
    // A centred pivot would put these bounds at -0.5 and 0.5.
    EXPECT_NEAR(sr->bounds().min().y, 0, 1e-4) << "standing on its pivot";
    EXPECT_NEAR(sr->bounds().max().y, 1, 1e-4);

    auto bad = Sprite::load("art/bad.svg", 1.0f);
    EXPECT_EQ(bad->pivot, glm::vec2(0.5f));
    EXPECT_TRUE(logs.contains("bad.svg.sprite.json: expected"));
}

} // namespace
} // namespace tobbin::testing
