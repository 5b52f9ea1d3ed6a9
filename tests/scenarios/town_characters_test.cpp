// The characters in the real town: drawn and touchable in front of its camera, called into view by their
// buttons, sitting, playing and dancing.

#include "engine/audio/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "game/audio/audio_source_manager.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/object_attach.hpp"
#include "game/characters/phonographe_musics.hpp"
#include "game/flow/ui_game.hpp"
#include "game/touch/depth.hpp"
#include "game/town/block_spawner_data.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

class TownCharacters : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        restartSmall();
        ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    }
    static Tobbinvale::CharacterAnimationManager& character(const char* name) {
        return *GameObject::find(name)->getComponent<Tobbinvale::CharacterAnimationManager>();
    }
    static std::string state(const char* name) {
        return std::string(character(name).animator->currentStateInfo(0).shortName);
    }
    // Puts a character just above a point, as a finger letting go there would.
    void setDown(const char* name, glm::vec3 at) {
        auto& c = character(name);
        c.MouseDown();
        c.transform().setPosition({at.x, at.y + 0.3f, c.transform().position().z});
        c.MouseUp();
    }
};

TEST_F(TownCharacters, EveryPlaceOfTheDepthTableLiesInFrontOfTheTownCamera) {
    frames(1);
    tobbin::Camera* camera = GameObject::find("Main Camera")->getComponent<tobbin::Camera>();
    const auto& order = Tobbinvale::ZOrder::Instance().order;
    const float nearest = *std::min_element(order.begin(), order.end());
    EXPECT_GT(nearest, camera->transform().position().z + camera->nearClipPlane);
}

// Each button brings its character into view: it appears above the view, falls in and lands on the
// pavement, in the middle of the view, a child of the block it landed in.
TEST_F(TownCharacters, EachButtonWhistlesItsCharacterIntoView) {
    frames(120);
    auto* ui = GameObject::find("UI")->getComponent<Tobbinvale::UIGame>();
    tobbin::Camera* camera = tobbin::Camera::main();
    const float top = camera->transform().position().y + camera->orthographicSize;
    const float aside[] = {-5.5f, -3.5f, 3.5f, 5.5f, 0};
    int called = 0;
    for (const char* name : {"Tobbin", "Ecureuil", "Lapin", "Renard", "Cochon"}) {
        GameObject* c = ui->FindCharacter(name);
        ASSERT_TRUE(c) << name;
        ui->WhistleCharacter(c);
        EXPECT_GT(c->transform().position().y, top) << name << " starts above the view";
        frames(150);
        const glm::vec3 p = c->transform().position();
        EXPECT_NEAR(p.x, camera->transform().position().x, 0.8) << name;
        EXPECT_NEAR(p.y, -1.45, 0.15) << name << " stands on the pavement";
        auto* attach = c->getComponent<Tobbinvale::ObjectAttach>();
        ASSERT_TRUE(attach->currentBlock) << name;
        EXPECT_EQ(c->parent(), &attach->currentBlock->gameObject()) << name;
        const auto* data = attach->currentBlock->getComponent<Tobbinvale::BlockSpawnerData>();
        EXPECT_TRUE(p.x >= data->leftEdge() - 0.5f && p.x <= data->rightEdge() + 0.5f) << name;
        c->transform().setPosition({aside[called++], -1.45f, p.z}); // out of the way of the next one
    }
}

// A character dragged into the next block belongs to it, and stays where it is when its first block is laid
// out again elsewhere.
TEST_F(TownCharacters, ACharacterDraggedAcrossABlockEdgeIsHandedToTheNewBlock) {
    frames(120);
    GameObject* lapin = GameObject::find("Lapin");
    ASSERT_TRUE(lapin);
    GameObject* home = lapin->parent();
    auto* attach = lapin->getComponent<Tobbinvale::ObjectAttach>();
    ASSERT_EQ(&attach->currentBlock->gameObject(), home);
    // 320x180 shows 12.8 units at 25 pixels per unit; the home block ends at x 2.5.
    const float x0 = 160 + 25 * lapin->transform().position().x, y0 = 90 + 25 * -1.3f;
    play({{1, finger("began", x0, y0)},
          {2, finger("moved", x0 + 20, y0 + 10)},
          {4, finger("moved", 160 + 25 * 4.0f, y0 + 10)},
          {20, finger("ended", 160 + 25 * 4.0f, y0 + 10)}});
    frames(120);
    ASSERT_NEAR(lapin->transform().position().x, 4.0, 0.5);
    GameObject* block = lapin->parent();
    EXPECT_NE(block, home);
    EXPECT_EQ(&attach->currentBlock->gameObject(), block);
    const glm::vec3 before = lapin->transform().position();
    home->transform().setPosition(home->transform().position() + glm::vec3(60, 0, 0));
    frames(2);
    EXPECT_NEAR(lapin->transform().position().x, before.x, 0.3);
}

// Places to play: a character set down on a bench sits there under it, an instrument given to a character
// plays in time with the band, and the record player sets the park dancing.
TEST_F(TownCharacters, ACharacterSitsOnABenchPlaysAnInstrumentInTimeAndDancesToTheRecordPlayer) {
    frames(240); // every block is laid out and everything has landed
    auto* bench = GameObject::find("Bench")->getComponent<Tobbinvale::CharacterInteraction>();
    setDown("Lapin", bench->positionOfEvent->transform().position());
    frames(20);
    EXPECT_EQ(GameObject::find("Lapin")->parent(), &bench->gameObject());
    EXPECT_EQ(state("Lapin"), "Sit");

    // Renard lives in the park by the guitar and the bandstand.
    GameObject* guitar = GameObject::find("Guitar");
    const glm::vec3 r = GameObject::find("Renard")->transform().position();
    guitar->transform().setPosition({r.x, r.y + 1.4f, guitar->transform().position().z});
    frames(60);
    ASSERT_EQ(character("Renard").GetEquipementName(), "Guitar");
    tobbin::AudioSource& loop = *guitar->getComponent<tobbin::AudioSource>();
    EXPECT_TRUE(loop.isPlaying());
    const float len = loop.clip->length();
    const float d = std::fmod(
        std::abs(loop.time() - Tobbinvale::AudioSourceManager::Instance()->GetInstrumentTimer()), len);
    EXPECT_LT(std::min(d, len - d), 0.1f) << "in time with the reference track";

    auto* player = GameObject::find("RecordPlayer")->getComponent<Tobbinvale::PhonographeMusics>();
    player->Toggle();
    frames(10);
    EXPECT_EQ(state("Renard"), "Dance_Robot");
    EXPECT_EQ(character("Renard").GetEquipementName(), "") << "a dancer puts its things down";
    player->Toggle();
    frames(10);
    EXPECT_NE(state("Renard"), "Dance_Robot");
}

} // namespace
} // namespace Quendle::testing
