// Play modes of controllers and sound emitters, lifetimes by id, and the emitters' own entry points.

#include "engine/audio/audio_system.hpp"
#include "shared/audio/audio_controller.hpp"
#include "shared/audio/sound_emitter.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
using namespace Tools;
using tobbin::GameObject;

namespace {

// One row of a mode table: n entries, positionPlay at the start, and the indices of successive plays.
template <class Mode> struct ModeCase {
    Mode mode;
    int n, start;
    std::vector<int> expected;
};

template <class Mode>
void expectTable(std::initializer_list<ModeCase<Mode>> table, int plays,
                 std::vector<int> (*picks)(Mode, int, int&)) {
    for (const auto& c : table) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::vector<int> out;
        int position = c.start;
        for (int i = 0; i < plays; ++i)
            for (int p : picks(c.mode, c.n, position))
                out.push_back(p);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(PlayModes, ControllerTable) {
    using M = Controller::Mode;
    using C = ModeCase<M>;
    expectTable<M>({C{M::Loop, 3, 0, {1, 2, 0, 1}}, C{M::Loop, 3, -5, {2, 0, 1, 2}},
                    C{M::Position, 3, 7, {2, 2, 2, 2}}, C{M::Position, 3, -1, {0, 0, 0, 0}},
                    C{M::All, 3, 0, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}}, C{M::Loop, 0, 0, {}}},
                   4, &Controller::Picks);
}

TEST(PlayModes, SoundEmitterTable) {
    using M = SoundEmitter::Mode;
    using C = ModeCase<M>;
    expectTable<M>({C{M::PingPong, 3, 0, {1, 2, 1, 0, 1, 2}}, C{M::PingPong, 1, 0, {0, 0, 0, 0, 0, 0}},
                    C{M::PingPong, 3, -4, {1, 2, 1, 0, 1, 2}}, C{M::Loop, 2, -3, {0, 1, 0, 1, 0, 1}},
                    C{M::Clamp, 3, 9, {2, 2, 2, 2, 2, 2}}, C{M::Position, 2, -2, {0, 0, 0, 0, 0, 0}},
                    C{M::All, 2, 0, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}}},
                   6, &SoundEmitter::Picks);
    int position = -3;
    SoundEmitter::Picks(M::Clamp, 3, position);
    EXPECT_EQ(position, 0) << "Clamp keeps the clamped position";
}

class AudioEmitters : public SharedTest {
public:
    tobbin::AudioSystem& audio() { return *engine->system<tobbin::AudioSystem>(); }
    GameObject* load(const nlohmann::json& components) {
        loadJson({{"objects", {{{"name", "Thing"}, {"components", components}}}}});
        return GameObject::find("Thing");
    }
    static nlohmann::json entry(const char* clip, const char* bank = "Audio/Town") {
        return {{"play", {{"Item", {{"asset", bank}}}, {"Trigger", clip}}}};
    }
};

class FixedPlayer : public AudioPlayer {
public:
    explicit FixedPlayer(float seconds, bool looping = false) {
        lifetime = seconds;
        loop = looping;
    }
};

TEST_F(AudioEmitters, ControllerIndexAndLifetimes) {
    GameObject* g = load({{{"type", "AudioController"},
                           {"playMode", "Loop"},
                           {"resources", {entry("pop"), entry("knock"), entry("drum")}}}});
    auto* c = g->getComponent<AudioController>();
    c->SetIndex(7);
    EXPECT_EQ(c->positionPlay, 2);
    c->SetIndex(-1);
    EXPECT_EQ(c->positionPlay, 0);
    c->Play();
    EXPECT_EQ(audio().started(), 1u);
    EXPECT_EQ(c->GetPlayers("")->size(), 1u);

    EXPECT_EQ(c->GetLifetime("short"), 0.0f) << "none";
    EXPECT_EQ(c->GetPlayers("short"), nullptr);
    auto add = [&](float seconds, bool looping) {
        auto p = std::make_shared<FixedPlayer>(seconds, looping);
        c->AddPlayer("short", p);
        p->Hold();
    };
    add(1.2f, false);
    add(0.4f, false);
    EXPECT_FLOAT_EQ(c->GetLifetime("short"), 1.2f);
    add(0, true);
    EXPECT_EQ(c->GetLifetime("short"), -1.0f);
    c->Abort("short");
    frames(2);
    EXPECT_TRUE(c->GetPlayers("short")->empty()) << "released players leave the list";
}

TEST_F(AudioEmitters, RemoteEmitterPreventsTheSameClipTwiceInARow) {
    GameObject* g = load({{{"type", "RemoteSoundEmmiter"}, {"preventRepeat", true}}});
    auto* r = g->getComponent<RemoteSoundEmmiter>();
    for (const char* clip : {"audio/pop.json", "audio/pop.json", "audio/knock.json", "audio/pop.json", ""})
        r->PlayAudio3D(clip);
    EXPECT_EQ(audio().started(), 3u);
}

TEST_F(AudioEmitters, SoundEmitterEntriesByNameIndexAndSingleClips) {
    nlohmann::json quack = entry("quack", "Audio/TownSounds");
    quack["name"] = "quack";
    GameObject* g = load({{{"type", "SoundEmitter"},
                           {"playMode", "PingPong"},
                           {"positionPlay", -2},
                           {"resource", {entry("pop", "Audio/TownSounds"), quack}}}});
    auto* e = g->getComponent<SoundEmitter>();
    e->PlayAudioClip("quack");
    e->PlayAudioClipAtIndex(5);
    EXPECT_EQ(logs.count("no entry 5 to play"), 1);
    EXPECT_EQ(e->containers.size(), 1u);
    e->PlayAudioClip_Single("audio/boing.json"); // before the first entry: the default source
    EXPECT_EQ(audio().started(), 2u);
    e->Pause();
    EXPECT_EQ(logs.count("pauses"), 1);
    e->Abort();
    frames(1);
    EXPECT_EQ(e->containers.size(), 1u) << "a paused container stays paused even when aborted";
    e->Resume();
    frames(1);
    EXPECT_TRUE(e->containers.empty());
}

} // namespace
} // namespace Quendle::testing
