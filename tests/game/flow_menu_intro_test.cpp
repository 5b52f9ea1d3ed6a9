/*
 * Steps the menu's opening through game time, at 60 frames a second, and checks what has happened
 * just before and just after each deadline. One part moves a camera down to a destination object
 * after a rest; the other starts the music and then shows the buttons. Each test loads its own
 * small scene, and its frame counts add up from that load.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "game/flow/camera_go_down.hpp"
#include "game/flow/camera_translation.hpp"
#include "tests/support/engine_fixture.hpp"

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

class MenuIntro : public tobbin::testing::EngineTest {
public:
    // Takes the component's fields from the caller and adds the type, so a test can leave out or
    // spoil a field. The ground is always in the scene, even when no destination refers to it.
    void descent(nlohmann::json goDown) {
        goDown["type"] = "CameraGoDown";
        loadJson({{"objects",
                   {{{"name", "Sky"}, {"position", {0, 7, -10}}, {"components", {goDown}}},
                    {{"name", "Ground"}, {"id", "ground"}, {"position", {1, 0, -10}}}}}});
    }
    static glm::vec3 sky() { return GameObject::find("Sky")->transform().position(); }
};

// With the defaults the camera rests for 5 s of game time, then takes about 3 s and ends on the
// destination itself.
TEST_F(MenuIntro, TheDescentWaitsThenArrivesOnItsDestination) {
    descent({{"destination", "ground"}});
    frames(299); // up to 4.98 s
    EXPECT_EQ(sky(), glm::vec3(0, 7, -10));
    frames(3);
    EXPECT_LT(sky().y, 7.0f);
    frames(89); // 1.5 s of moving: about halfway
    EXPECT_NEAR(sky().y, 3.5f, 0.1f);
    EXPECT_NEAR(sky().x, 0.5f, 0.02f) << "straight towards the destination";
    // Now 486 frames, or 8.1 s, have passed: more than the 5 s of rest and 3 s of travel, so the
    // position can be compared exactly.
    frames(95);
    auto* goDown = GameObject::find("Sky")->getComponent<Tobbinvale::CameraGoDown>();
    EXPECT_FALSE(goDown->enabled());
    EXPECT_EQ(sky(), glm::vec3(1, 0, -10));
}

TEST_F(MenuIntro, ADescentWithoutDestinationOrSpeedStaysAndSaysSo) {
    for (const nlohmann::json& fields :
         {nlohmann::json{{"wait", 0}},
          nlohmann::json{{"wait", 0}, {"destination", "ground"}, {"speedCoef", 0}}}) {
        descent(fields);
        frames(30);
        EXPECT_EQ(sky(), glm::vec3(0, 7, -10)) << fields;
        EXPECT_EQ(logs.count("CameraGoDown needs a destination and a positive speedCoef"), 1) << fields;
        // A new engine and an empty log for the next case. Without clearing, the message would be
        // counted twice there.
        start();
        logs.clear();
    }
}

TEST_F(MenuIntro, MusicAfterASecondAndAHalfButtonsAfterTheirDelay) {
    loadJson({{"objects",
               {{{"name", "Music"},
                 {"id", "music"},
                 {"components", {{{"type", "AudioSource"}, {"clip", "audio/pop.json"}}}}},
                {{"name", "Buttons"}, {"id", "buttons"}, {"active", false}},
                {{"name", "Intro"},
                 {"components",
                  {{{"type", "CameraTranslation"},
                    {"delayEnd", 2.5},
                    {"buttons", "buttons"},
                    {"menuMusic", "music"}}}}}}}});
    auto* music = GameObject::find("Music")->getComponent<tobbin::AudioSource>();
    // 88 frames are 1.47 s and 92 are 1.53 s, on either side of the start of the music. The last
    // 60 bring the total to 2.53 s, just past delayEnd.
    frames(88);
    EXPECT_FALSE(music->isPlaying());
    frames(4);
    EXPECT_TRUE(music->isPlaying());
    // An inactive object is not found by name, so an empty result means the buttons are still
    // hidden.
    EXPECT_FALSE(GameObject::find("Buttons"));
    frames(60);
    EXPECT_TRUE(GameObject::find("Buttons"));
}

} // namespace
} // namespace Quendle::testing
