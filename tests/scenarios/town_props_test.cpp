// The street's props as a child meets them: a tap on a present in the town opens it with a sound and an
// effect; the duck's dive sounds at once and splashes a moment later, wired only through its template.

#include "engine/audio/audio_source.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/touch/press_record.hpp"
#include "game/touch/rotate_touch.hpp"
#include "shared/audio/audio_controller.hpp"
#include "shared/audio/fx_player.hpp"
#include "tests/scenarios/town_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <algorithm>
#include <filesystem>

namespace Quendle::testing {
namespace {

using namespace Tobbinvale;
using tobbin::GameObject;

constexpr const char* kGift = "/World/Level/Town/Street/FestiveHouse(Clone)/Scenery/Props/Present/Gift";
constexpr const char* kTeddy = "/World/Level/Town/Street/FestiveHouse(Clone)/Scenery/Props/Present/Teddy";
constexpr const char* kConfetti = "b647d5cf-4a11-4211-ba5a-128b777f2fd8";
constexpr const char* kQuack = "fb64c2b1-739f-4327-80bf-7a9773412467";
constexpr const char* kSplash = "057485c7-9f4d-45f8-b14f-af2b7f83ca18";

class TownProps : public TownTest {
public:
    void SetUp() override {
        TownTest::SetUp();
        restartAt("2026-12-20T12:00", smallScreenConfig()); // December: the festive block is out
    }
    static bool playing(const char* clip) {
        for (auto* s : tobbin::FindObjectsOfType<tobbin::AudioSource>())
            if (s->clip.path == clip && s->isPlaying())
                return true;
        return false;
    }
    template <class C> static std::size_t players(GameObject* g, const char* id) {
        auto* list = g->getComponent<C>()->GetPlayers(id);
        return list ? list->size() : 0;
    }
};

TEST_F(TownProps, APresentInTheStreetOpensOnATapWithATaDaAndConfetti) {
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    GameObject* gift = nullptr;
    for (int waited = 0; !gift && waited < 300; ++waited) {
        frames(1);
        gift = GameObject::find(kGift);
    }
    ASSERT_NE(gift, nullptr);
    frames(30);
    const glm::vec3 at = gift->transform().position();
    play({{1, fingerAtWorld("began", at.x, at.y)}, {3, fingerAtWorld("ended", at.x, at.y)}});
    frames(6);
    GameObject* teddy = GameObject::find(kTeddy);
    ASSERT_NE(teddy, nullptr);
    EXPECT_TRUE(playing("audio/tada.json"));
    EXPECT_EQ(players<Tools::FxController>(teddy, kConfetti), 1u);
    frames(40);
    EXPECT_EQ(GameObject::find(kGift), nullptr);
}

TEST_F(TownProps, TheDuckQuacksAsItDivesAndSplashesLater) {
    loadJson({{"objects",
               {{{"name", "Audio"},
                 {"components",
                  {{{"type", "AudioSourceManager"}},
                   {{"type", "PooledAudioManager"}},
                   {{"type", "PooledFxManager"}}}}},
                {{"name", "Camera"},
                 {"tag", "MainCamera"},
                 {"position", {0, 0, -20}},
                 {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}}},
                {{"template", "props/Duck"}}}}});
    frames(1);
    GameObject* duck = GameObject::find("Duck");
    ASSERT_NE(duck, nullptr);
    PointerData press = NoPointerPress();
    duck->getComponent<SetAnimationTouch>()->OnPress(press);
    frames(12); // the clip's event at 0.1 s
    EXPECT_EQ(players<Tools::AudioController>(duck, kQuack), 1u);
    EXPECT_TRUE(playing("audio/quack.json"));
    EXPECT_EQ(players<Tools::FxController>(duck, kSplash), 0u);
    frames(24);
    EXPECT_EQ(players<Tools::FxController>(duck, kSplash), 1u);
    EXPECT_LT(duck->transform().find("Body")->localPosition().y, -0.2f); // under the water
    frames(60);
    EXPECT_NEAR(duck->transform().find("Body")->localPosition().y, 0, 1e-4); // back up
}

// The signs hang in a band along the top of the view, in front of the street, so a prop reaching up into
// that band is out of a finger's reach whenever the view puts a sign over it. The weather vane, the highest
// prop, turns on a tap on its arrow with each sign right above it.
TEST_F(TownProps, NoPropInTheStreetHidesUnderTheHangingSigns) {
    openTown();
    frames(30);
    GameObject* vane =
        GameObject::find("/World/Level/Town/Street/HouseGreen(Clone)/Scenery/Props/WeatherVane");
    ASSERT_NE(vane, nullptr);
    std::vector<GameObject*> signs;
    float band = 1e9f;
    for (auto* c : tobbin::FindObjectsOfType<tobbin::Collider2D>())
        if (c->gameObject().name().starts_with("Sign ")) {
            signs.push_back(&c->gameObject());
            band = std::min(band, c->bounds().min().y);
        }
    ASSERT_EQ(signs.size(), 5u);
    tobbin::Transform& camera = tobbin::Camera::main()->transform();
    int props = 0;
    for (auto& block :
         GameObject::find("Scroller")->getComponent<Tobbinvale::BlockManager>()->mInstancesSpawner) {
        camera.setPosition({block->transform().position().x, 0, camera.position().z}); // each block in view
        frames(2);
        for (auto* c : block->gameObject().getComponentsInChildren<tobbin::Collider2D>()) {
            if (&c->gameObject() == &block->gameObject() ||
                c->gameObject().getComponents<Tools::ITouchable>().empty())
                continue;
            ++props;
            EXPECT_LT(c->bounds().max().y, band) << c->gameObject().path();
        }
    }
    EXPECT_GE(props, 40);

    auto& turn = *vane->getComponent<RotateTouch>();
    const glm::vec2 arrow{vane->transform().position().x,
                          vane->getComponent<tobbin::Collider2D>()->bounds().max().y - 0.12f};
    for (GameObject* sign : signs) {
        SCOPED_TRACE(sign->name());
        glm::vec3 at = camera.position();
        at.x += arrow.x - sign->transform().position().x;
        camera.setPosition(at);
        frames(2);
        ASSERT_NEAR(sign->transform().position().x, arrow.x, 1e-3f);
        ASSERT_FALSE(turn.run);
        play({{1, fingerAtWorld("began", arrow.x, arrow.y)}, {3, fingerAtWorld("ended", arrow.x, arrow.y)}});
        frames(4);
        EXPECT_TRUE(turn.run);
        EXPECT_NEAR(camera.position().x, at.x, 1e-3f) << "no trip";
        frames(240); // the wobble settles
    }
}

// Props answer a finger but never stand in the way of a thrown thing or a character.
TEST_F(TownProps, EveryPropIsTouchableAndOnlyTriggers) {
    const std::filesystem::path root = std::filesystem::path(TOBBIN_TEST_DATA_DIR) / "templates" / "props";
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(root)) {
        const std::string name = file.path().stem().string();
        if (name == "Prop") // the base of the others
            continue;
        GameObject* prop = engine->resources().prototype("props/" + name);
        ASSERT_NE(prop, nullptr) << name;
        auto colliders = prop->getComponentsInChildren<tobbin::Collider2D>(true);
        EXPECT_FALSE(colliders.empty()) << name;
        for (auto* c : colliders) {
            EXPECT_TRUE(c->isTrigger()) << name << ": " << c->gameObject().name();
            EXPECT_FALSE(c->gameObject().getComponents<Tools::ITouchable>().empty())
                << name << ": " << c->gameObject().name() << " has a collider but nothing answers a tap";
        }
        ++count;
    }
    EXPECT_GE(count, 24);
}

} // namespace
} // namespace Quendle::testing
