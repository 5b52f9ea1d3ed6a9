// Audio sources on the loopback output: what plays, at which pitch, for how long; pausing; faulty clips.

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/synth.hpp"
#include "engine/core/dump.hpp"
#include "engine/core/resources.hpp"
#include "tests/support/engine_fixture.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tobbin::testing {
namespace {

class AudioTest : public EngineTest {
protected:
    static std::string fixture(const std::string& name) { return (fixtures() / "audio" / name).string(); }
    // Loads a scene with one object holding an AudioSource and returns that source. The lookup
    // goes by name, so a test that loads several sources gives them different names.
    AudioSource& source(const std::string& clipPath, const std::string& name = "Speaker") {
        loadJson({{"objects",
                   {{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", clipPath}}}}}}}});
        return *GameObject::find(name)->getComponent<AudioSource>();
    }
    AudioSystem& audio() { return *engine->system<AudioSystem>(); }

    // Frequency of the captured output from its rising zero crossings.
    float capturedFrequency() {
        // The capture holds one value per sample frame, which is why sample indices can be turned
        // into time with the sample rate alone. An empty capture skips the loop and yields 0.
        const auto& s = audio().captured();
        int crossings = 0;
        std::size_t first = 0, last = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            if (s[i - 1] < 0 && s[i] >= 0) {
                // The post-increment makes this true for the first crossing alone, while last
                // moves on with every later one.
                if (crossings++ == 0)
                    first = i;
                last = i;
            }
        // One crossing bounds no full period and would leave last equal to first, so the division
        // below would be by zero.
        if (crossings < 2)
            return 0;
        // n crossings enclose n - 1 whole periods. With 5 crossings spread over 400 samples at
        // 48000 samples per second this gives 4 * 48000 / 400 = 480 Hz.
        return static_cast<float>(crossings - 1) * static_cast<float>(audio().sampleRate()) /
               static_cast<float>(last - first);
    }
};

TEST_F(AudioTest, PitchSetsHowHighAndHowLongASoundPlays) {
    ASSERT_EQ(audio().output(), AudioOutput::Loopback);
    AudioSource& s = source(fixture("tone.json")); // 1 s of A4
    ASSERT_NEAR(s.clip->length(), 1.0f, 1e-3);
    // The same source is replayed for the three pitches, so this also checks that a sound that has
    // ended can be started again.
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        s.pitch = pitch;
        s.play();
        // The frequency check below needs a capture that covers this pass alone, hence a new start
        // for every pitch.
        audio().startCapture();
        int played = 0;
        // The slowest pass should take 120 frames; the limit of 300 turns a sound that does not
        // end into a failure instead of a hang.
        while (s.isPlaying() && played < 300) {
            frames(1);
            ++played;
            // Frame 15 lies well inside even the shortest pass, which lasts 30 frames at pitch 2.
            if (played == 15) {
                EXPECT_GT(audio().lastPeak(), 0.1f);
            }
        }
        // One second is 60 frames, and pitch divides the duration: 60 frames at pitch 1, 30 at 2
        // and 120 at 0.5, give or take one.
        EXPECT_NEAR(played, 60 / pitch, 1.0) << "frames until the end";
        EXPECT_NEAR(capturedFrequency(), 440 * pitch, 440 * pitch * 0.02f);
        // The frame in which the sound ended may still carry its last samples, so silence is
        // checked one frame later.
        frames(1);
        EXPECT_EQ(audio().lastPeak(), 0.0f) << "silence once it has ended";
    }
}

TEST_F(AudioTest, PauseAndResumeKeepThePlaybackTime) {
    AudioSource& s = source(fixture("tone.json"));
    s.play();
    frames(20);
    float at = s.time();
    EXPECT_NEAR(at, 20 / 60.0f, 2e-3);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Half a second of game time passes here, which would show in time() if the pause did not hold
    // the position.
    frames(30);
    EXPECT_FLOAT_EQ(s.time(), at);
    EXPECT_EQ(audio().lastPeak(), 0.0f);
    s.unPause();
    // 12 frames are 0.2 s, counted on from the position held during the pause.
    frames(12);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), at + 0.2f, 2e-3);

    auto dumped = dumpEngine(*engine)["systems"]["audio"]["playing"];
    ASSERT_EQ(dumped.size(), 1u);
    EXPECT_EQ(dumped[0]["object"], "/Speaker");
    EXPECT_EQ(dumped[0]["clip"], fixture("tone.json"));

    // A seek during playback takes effect at once: 0.9 s plus 3 frames of 1/60 s is 0.95 s. Six
    // more frames would reach 1.05 s, past the end of the 1 s clip, so the source stops and its
    // time returns to 0.
    s.setTime(0.9f);
    frames(3);
    EXPECT_NEAR(s.time(), 0.95f, 2e-3);
    frames(6);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    s.loop = true;
    s.setTime(0.5f); // a seek while stopped applies to the next play
    s.play();
    EXPECT_NEAR(s.time(), 0.5f, 1e-3);
    // 0.5 s plus 45 frames (0.75 s) is 1.25 s, which wraps to 0.25 s in a 1 s loop.
    frames(45);
    EXPECT_TRUE(s.isPlaying()) << "a looping sound goes on past its end";
    EXPECT_NEAR(s.time(), 0.25f, 2e-3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, DisabledOrMutedSourcesAreSilent) {
    AudioSource& s = source(fixture("tone.json"));
    s.mute = true;
    // Muting does not stop playback: the source counts as playing while the output stays at zero,
    // and one frame after unmuting it is heard again.
    s.play();
    frames(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio().lastPeak(), 0.0f);
    s.mute = false;
    frames(1);
    EXPECT_GT(audio().lastPeak(), 0.1f);
    // Deactivating the object stops the source. The two calls to play() that follow are refused,
    // and the warning is logged once, not twice.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.play();
    EXPECT_EQ(logs.count("cannot play a disabled audio source"), 1);
}

TEST_F(AudioTest, WavFilesAndRecipesLoad) {
    AudioSource& s = source(fixture("beep.wav"));
    EXPECT_NEAR(s.clip->length(), 0.25f, 1e-4);
    s.play();
    // 0.25 s is 15 frames. The checks fall at frames 14 and 16, one on either side of the end, so
    // rounding at the boundary does not matter.
    frames(14);
    EXPECT_TRUE(s.isPlaying());
    frames(2);
    EXPECT_FALSE(s.isPlaying());

    EXPECT_TRUE(logs.lines().empty());
}

// Every sound of the game: short (the band loop lasts exactly its 8 s), audible and below full scale, so
// nothing clips at full volume.
TEST_F(AudioTest, EveryRecipeIsShortAndBelowFullScale) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine->resources().fullPath("audio"))) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = "audio/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        ++count;
        AssetRef<AudioClip> clip(name);
        ASSERT_TRUE(clip);
        ASSERT_FALSE(clip->silent());
        int peak = 0;
        // Taken as int, the magnitude of -32768 is 32768, which a 16-bit sample could not hold.
        for (std::int16_t v : clip->samples())
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // In integer arithmetic the bounds are 3276 and 31128, so a peak must lie strictly between
        // them.
        EXPECT_GT(peak, 32767 / 10) << "audible";
        EXPECT_LT(peak, 32767 * 95 / 100) << "below full scale";
        if (name.find("loop") != std::string::npos)
            EXPECT_NEAR(clip->length(), 8.0f, 1e-3f);
        else
            EXPECT_LT(clip->length(), 1.5f);
    }
    // Without a minimum count, an empty or wrong folder would pass with nothing checked.
    EXPECT_GE(count, 20);
    EXPECT_TRUE(logs.lines().empty());
}

// Loading a recipe only reads it: its length is known at once, its samples are made in the background once
// the frame has been drawn, or on the spot by a sound played before that; the samples are the same.
TEST_F(AudioTest, RecipesAreMadeAfterTheFrameThatLoadedThem) {
    // Holding the shared pointers keeps the clips alive until the background work reaches them,
    // unlike the one dropped further down.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& entry : std::filesystem::directory_iterator(engine->resources().fullPath("audio")))
        if (entry.path().extension() == ".json")
            clips.push_back(AssetRef<AudioClip>("audio/" + entry.path().filename().string()).shared());
    ASSERT_GE(clips.size(), 20u);
    // No frame has been run since the clips were loaded, so none may have its samples yet, though
    // their lengths are already known.
    for (auto& c : clips) {
        EXPECT_FALSE(c->made()) << c->name();
        EXPECT_GT(c->length(), 0.0f) << c->name();
    }
    synthesize(fixture("tone.json"), fixture("tone.json")).reset(); // dropped before its turn
    AudioSource& s = source(fixture("tone.json"));
    s.play();
    EXPECT_TRUE(s.clip->made()) << "played before the frame was drawn: made on the spot";
    // The deadline is in real time because the samples are made beside the frames. If it passes,
    // the loop ends and the made() assertion below reports the clip that is late.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until &&
           !std::all_of(clips.begin(), clips.end(), [](auto& c) { return c->made(); })) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& c : clips) {
        SCOPED_TRACE(c->name());
        ASSERT_TRUE(c->made());
        EXPECT_EQ(c->samples().size(), c->frames() * static_cast<std::size_t>(c->channels()));
        // Makes the recipe a second time from its file and compares sample by sample, so the
        // result may not depend on when or where it was made.
        EXPECT_EQ(c->samples(),
                  synthesize(c->name(), engine->resources().fullPath(c->name()).string())->samples());
    }
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(AudioTest, TheMixIsMeasuredInTheDumpAndWrittenAsAWavFile) {
    AudioSource& s = source(fixture("tone.json"));
    audio().startCapture();
    s.play();
    frames(30);
    // Stopping and playing again counts as a second start, which is the 2 expected from the dump.
    s.stop();
    s.play();
    frames(6);
    s.stop();
    // Two frames without a sound bring the latest peak down to 0, while maxPeak keeps the loudest
    // value of the run.
    frames(2);
    auto dumped = dumpEngine(*engine)["systems"]["audio"];
    EXPECT_EQ(dumped["started"], 2);
    EXPECT_EQ(dumped["peak"], 0.0f) << "silent last frame";
    EXPECT_GT(dumped["maxPeak"].get<float>(), 0.1f);

    const std::string path = (std::filesystem::temp_directory_path() / "tobbin_audio_out_test.wav").string();
    ASSERT_TRUE(audio().writeCapture(path));
    auto wav = AudioClip::loadAsset(path);
    EXPECT_EQ(wav->channels(), 1);
    EXPECT_EQ(wav->frequency(), audio().sampleRate());
    EXPECT_EQ(wav->frames(), audio().captured().size());
    int peak = 0;
    for (std::int16_t v : wav->samples())
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Scales the loudest 16-bit sample back to the range 0 to 1. The tolerance of 0.001 is about
    // 33 sample steps, far more than rounding to 16 bits can lose.
    EXPECT_NEAR(peak / 32767.0f, dumped["maxPeak"].get<float>(), 1e-3f);
    std::filesystem::remove(path);

    // The folder does not exist, so the file cannot be opened; the call must return false and log
    // one message.
    EXPECT_FALSE(audio().writeCapture("/nonexistent-folder/out.wav"));
    EXPECT_EQ(logs.count("Cannot write the sound file"), 1);
    logs.clear();
}

TEST_F(AudioTest, FaultyClipsAreSilentWithOneWarning) {
    struct Case {
        const char* file;
        const char* warning;
    };
    int n = 0;
    for (const Case& c :
         {Case{"missing.wav", "cannot load the sound"},
          Case{"broken.json", "/notes/1: unknown wave \"sinus\""}, Case{"syntax.json", "parse error"}}) {
        SCOPED_TRACE(c.file);
        // Two sources use the same faulty file, yet the log may name that file once: the second
        // use must not repeat the warning.
        for (int i = 0; i < 2; ++i) {
            AudioSource& s = source(fixture(c.file), "Speaker" + std::to_string(n++));
            s.play();
            frames(1);
            EXPECT_FALSE(s.isPlaying());
            EXPECT_TRUE(s.clip->silent());
        }
        EXPECT_EQ(logs.count(fixture(c.file)), 1);
        EXPECT_TRUE(logs.contains(c.warning));
    }
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilent) {
    // The variable has to be set before start() and is removed straight after it, so that engines
    // started by later tests do not inherit it.
    setenv("TOBBIN_AUDIO", "none", 1);
    logs.clear();
    start();
    unsetenv("TOBBIN_AUDIO");
    EXPECT_EQ(logs.count("No audio device"), 1);
    AudioSource& s = source(fixture("tone.json"));
    s.play();
    frames(3);
    EXPECT_FALSE(s.isPlaying());
    // Still one message: playing without a device must not add another.
    EXPECT_EQ(logs.count("No audio device"), 1);
}

} // namespace
} // namespace tobbin::testing
