// Object sounds: the shared sources' settling guard and order, the repeat guard, distance volume, instrument
// loops in time with the reference track, and the town scene's audio wiring heard on the loopback output.

#include "engine/audio/audio_system.hpp"
#include "game/audio/audio_bank.hpp"
#include "game/audio/audio_source_manager.hpp"
#include "shared/audio/fx_player.hpp"
#include "shared/audio/pool_service.hpp"
#include "tests/game/audio_manager_node.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
using namespace Tobbinvale;
using tobbin::AudioSource;
using tobbin::GameObject;

namespace {

// The helpers look objects up by name at each call, so they stay right after scene() loads another
// scene. A reference kept from duck() belongs to the scene it was taken from.
class ObjectSounds : public SharedTest {
public:
    // A manager with n shared sources (and a reference track), a listener at the origin and a duck.
    void scene(int sources, bool listener = true) {
        // With no sources this is an empty array, not null, so audioManagerNode still adds the
        // Shared child and points the manager at it. That is how scene(0) gets a manager with
        // nothing to play through.
        nlohmann::json shared = nlohmann::json::array();
        for (int i = 0; i < sources; ++i)
            shared.push_back({{"type", "AudioSource"}});
        nlohmann::json objects = {
            audioManagerNode(shared),
            {{"name", "Duck"},
             {"components", {{{"type", "AudioBank"}, {"isPitch", false}}, {{"type", "AudioSource"}}}}}};
        if (listener)
            objects.push_back({{"name", "Main Camera"},
                               {"tag", "MainCamera"},
                               {"position", {0, 0, -10}},
                               {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}}});
        loadJson({{"objects", objects}});
    }
    AudioBank& duck() { return *GameObject::find("Duck")->getComponent<AudioBank>(); }
    std::vector<AudioSource*> shared() { return GameObject::find("Shared")->getComponents<AudioSource>(); }
    // Index of the last shared source that is playing, or -1 when none is.
    int playing() {
        int n = -1, i = 0;
        for (AudioSource* s : shared()) {
            if (s->isPlaying())
                n = i;
            ++i;
        }
        return n;
    }
    // At 60 frames a second. Adding a half rounds to the nearest frame, so a product such as
    // 125.99 isn't cut to 125.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(ObjectSounds, SharedSourcesWaitForTheSceneToSettleThenGoInTurn) {
    scene(4);
    seconds(1);
    duck().PlayAudioClip("audio/pop.json");
    EXPECT_EQ(playing(), -1) << "not heard 1 s after the manager is enabled";
    // Brings the total to 3.1 s, past the guard; the first request fell inside it at 1 s.
    seconds(2.1f);
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        duck().PlayAudioClip("audio/pop.json");
        order.push_back(AudioSourceManager::Instance()->lastIndex);
        EXPECT_TRUE(shared()[static_cast<std::size_t>(order.back())]->isPlaying());
    }
    // The index moves on before a source is used, so the turn starts at 1 and wraps: 1, 2, 3, then
    // 4 mod 4 = 0, then 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0, 1}));

    scene(0);
    seconds(3.1f);
    duck().PlayAudioClip("audio/pop.json");
    duck().PlayAudioClip("audio/pop.json");
    // Two requests, one message: a missing source is reported once.
    EXPECT_EQ(logs.count("no shared audio sources"), 1) << "no sources: nothing, no crash";
}

TEST_F(ObjectSounds, WithoutAManagerTheErrorIsLoggedAndNothingPlays) {
    loadJson({{"objects", {{{"name", "Duck"}, {"components", {{{"type", "AudioBank"}}}}}}}});
    duck().PlayAudioClip("audio/pop.json");
    duck().PlayAudioClip("audio/pop.json");
    // Here each request logs its own error, unlike the report about missing shared sources.
    EXPECT_EQ(logs.count("Error : Instance of AudioSourceManager doesn't exist"), 2);
    EXPECT_EQ(engine->system<tobbin::AudioSystem>()->started(), 0u);
}

TEST_F(ObjectSounds, AClipJustPlayedIsRefusedForHalfItsLength) {
    scene(4);
    seconds(3.1f);
    AudioBank& d = duck();
    d.autoPreventAudio = true;
    // Half the length is 0.64 s, which lies between the repeat at 0.5 s, refused, and the one at
    // 0.7 s, accepted.
    const std::string clip = "audio/tune.json"; // 1.28 s
    auto started = [&] { return engine->system<tobbin::AudioSystem>()->started(); };
    // Counted from here because the manager's reference track plays on awake and may already be
    // among the started sounds.
    auto before = started();
    d.PlayAudioClip(clip);
    seconds(0.5f);
    d.PlayAudioClip(clip);
    EXPECT_EQ(started(), before + 1) << "refused at +0.5 s";
    seconds(0.2f);
    d.PlayAudioClip(clip);
    EXPECT_EQ(started(), before + 2) << "accepted after half its length";

    // A request while the object is inactive does not refuse the clip for ever.
    d.gameObject().setActive(false);
    // Both requests for this clip add to the count, the one made while inactive and the one 0.2 s
    // later, which takes it from before + 2 to before + 4.
    d.PlayAudioClip("audio/pop.json");
    d.gameObject().setActive(true);
    seconds(0.2f);
    d.PlayAudioClip("audio/pop.json");
    EXPECT_EQ(started(), before + 4);
}

TEST_F(ObjectSounds, VolumeFallsWithTheDistanceInThePicturePlane) {
    scene(1);
    AudioBank& d = duck();
    struct Case {
        glm::vec3 at;
        float min, max, volume;
    };
    // Full volume up to the minimum, silence from the maximum on, and a fall between: 6 is halfway
    // from 2 to 10 and gives 0.5. A depth of 40 changes nothing, as z is left out. Equal limits of
    // 4 act as a step, 1 at distance 3 and 0 at 5, with no division by zero. With the limits
    // reversed, 5 is still below the minimum of 6 and gives 1.
    for (const Case& c : {Case{{1, 0, 0}, 2, 10, 1}, Case{{0, 6, 0}, 2, 10, 0.5f}, Case{{12, 0, 0}, 2, 10, 0},
                          Case{{6, 0, 40}, 2, 10, 0.5f}, Case{{3, 0, 0}, 4, 4, 1}, Case{{5, 0, 0}, 4, 4, 0},
                          Case{{5, 0, 0}, 6, 2, 1}}) {
        SCOPED_TRACE(c.at.x + c.at.y);
        d.distanceMin = c.min;
        d.distanceMax = c.max;
        d.transform().setPosition(c.at);
        EXPECT_FLOAT_EQ(d.ComputeVolume(), c.volume);
    }
    // The listener sits on the camera object, so deactivating that takes it away.
    GameObject::find("Main Camera")->setActive(false);
    EXPECT_EQ(d.ComputeVolume(), 0.0f) << "no listener";
}

TEST_F(ObjectSounds, LoopsFollowTheObjectAndStartInTimeWithTheBand) {
    scene(1);
    AudioBank& d = duck();
    tobbin::AssetRef<tobbin::AudioClip> tune("audio/tune.json");
    const float length = tune->length();
    d.PlayClipLooping(tune, 0.5f);
    EXPECT_NEAR(d.audioSource->time(), 0.5f, 1e-3f);
    // For a clip of 1.28 s this asks for 2.81 s, and two whole lengths drop out to leave 0.25.
    d.PlayClipLooping(tune, length * 2 + 0.25f);
    EXPECT_NEAR(d.audioSource->time(), 0.25f, 1e-3f) << "a timer past the end starts at timer mod length";
    // The test has run no frames yet, so the reference track is at its start. The 30 frames below
    // move it by 30 / 60 = 0.5 s, and the tolerance of 0.02 is a little over one frame.
    EXPECT_NEAR(AudioSourceManager::Instance()->GetInstrumentTimer(), 0, 1e-3f);
    frames(30);
    EXPECT_NEAR(AudioSourceManager::Instance()->GetInstrumentTimer(), 0.5f, 0.02f);

    // The scene sets no distances for the duck, so a volume of 0.5 at distance 6 rests on the
    // component's defaults.
    d.transform().setPosition({6, 0, 0});
    frames(3);
    EXPECT_FLOAT_EQ(d.audioSource->volume, 0.5f) << "recomputed every physics step";
    d.StopAudioLoop();
    EXPECT_FALSE(d.audioSource->isPlaying());

    // Without a source of its own the bank has nothing to loop on: the request ends in a log line.
    d.audioSource.reset();
    d.PlayClipLooping(tune, 0);
    EXPECT_EQ(logs.count("has no audio source of its own"), 1);
}

// The menu's play object (with its effects) and the town's stay button sound through the pools, which do not
// grow with repeated taps.
TEST_F(ObjectSounds, TheMenuAndTheTownButtonsAreHeardThroughThePools) {
    auto* audio = engine->system<tobbin::AudioSystem>();
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    frames(70);
    // The 40 frames after each tap give the pop time to finish, so its pooled copy is free for the
    // next round. Eight rounds therefore need one copy, and it is idle again at the end.
    for (int i = 0; i < 8; ++i) {
        play({{1, {{"key", "escape"}}},
              {4, fingerAtWorld("began", 1.2f, -0.75f)},
              {6, fingerAtWorld("ended", 1.2f, -0.75f)}});
        frames(40);
    }
    auto* pool = Tools::PooledAudioManager::Instance()->pool();
    EXPECT_EQ(pool->copies("AudioPool"), 1u);
    EXPECT_EQ(pool->idle("AudioPool"), 1u);
    // A lower bound, as the scene may start other sounds too.
    EXPECT_GE(audio->started(), 8u + 1u) << "eight pops and the band's reference track";
    EXPECT_GT(audio->maxPeak(), 0.1f);
    // Audible, yet below full scale at 1.0, so the mix doesn't clip.
    EXPECT_LT(audio->maxPeak(), 0.95f);

    ASSERT_TRUE(engine->scenes().loadScene("Menu"));
    frames(30);
    // The peak read above covers the town as well, so the menu's sound is measured from a capture
    // begun just before the tap.
    audio->startCapture();
    play({{1, fingerAtWorld("began", 0, -0.9f)}, {3, fingerAtWorld("ended", 0, -0.9f)}});
    frames(12);
    float peak = 0;
    for (float v : audio->captured())
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << "the ta-da";
    EXPECT_LT(peak, 0.95f);
    EXPECT_EQ(Tools::PooledFxManager::Instance()->copies("Confetti"), 1u);
    // Covers the log of both scenes; a line at Warning level or above fails the test and prints
    // its text.
    for (const auto& line : logs.lines())
        EXPECT_LT(line.level, tobbin::log::Level::Warning) << line.text;
}

} // namespace
} // namespace Quendle::testing
