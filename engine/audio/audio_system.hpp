#pragma once
// The audio output: one OpenAL device and context for the engine.
//
// Headless runs (and tests) render through OpenAL Soft's loopback device on the main thread, at the end of
// every frame, exactly as many samples as the frame's real-time delta: playback advances with the frames,
// whatever the machine's speed, and the mixed output can be captured. Windowed runs open the default
// device. TOBBIN_AUDIO=none|loopback|device overrides the choice. Without any device the game runs silent
// (sources never play) after one warning. The device is opened on another thread while the first scene
// loads (the library takes a while to find its back-ends) and waited for where it is first needed.

#include "engine/audio/clip_maker.hpp"
#include "engine/core/engine.hpp"

#include <AL/alc.h>
#include <cstdint>
#include <future>
#include <unordered_map>
#include <vector>

namespace tobbin {

class AudioClip;
class AudioSource;

enum class AudioOutput { None, Loopback, Device };

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The audio system of the running engine, or nullptr.
    static AudioSystem* current();

    AudioOutput output() {
        ready();
        return output_;
    }
    bool audible() {
        ready();
        return context_ != nullptr;
    }
    int sampleRate() const { return rate_; }
    // Seconds rendered so far by the loopback device.
    double renderedSeconds() const { return static_cast<double>(rendered_) / rate_; }

    // Keeps the mixed loopback output (left channel) from now on, for tests and tools.
    void startCapture();
    const std::vector<float>& captured() const { return capture_; }
    // Loudest sample of the last rendered frame, and of everything rendered so far (0..1).
    float lastPeak() const { return peak_; }
    float maxPeak() const { return maxPeak_; }
    // Voices started so far (every play of a source).
    std::uint64_t started() const { return started_; }
    void noteStarted() { ++started_; }
    // Writes the captured output as 16-bit mono PCM (through a temporary file renamed into place).
    bool writeCapture(const std::string& path) const;
    // The global volume (the listener's gain).
    void setVolume(float v);
    float volume() const { return volume_; }

    void endOfFrame() override;
    void dump(nlohmann::json& out) override;

    // Used by sources and clips.
    unsigned bufferFor(const AudioClip& clip);
    void forgetClip(int clipId);
    unsigned newSource();
    void deleteSource(unsigned source);
    void add(AudioSource& s);
    void remove(AudioSource& s);
    // Enabled listeners (there should be one); addListener returns the count with the new one.
    int addListener() { return ++listeners_; }
    void removeListener() { --listeners_; }

private:
    // Waits for the device being opened, then makes its context current (once).
    void ready();
    void openLoopback();
    void openDevice();
    void render(std::size_t frames);

    Engine& engine_;
    AudioOutput output_ = AudioOutput::None;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int rate_ = 44100;
    double carry_ = 0; // fraction of a sample frame owed to the next render
    std::uint64_t rendered_ = 0;
    std::vector<float> mixBuffer_;
    std::vector<float> capture_;
    bool capturing_ = false;
    float peak_ = 0;
    float maxPeak_ = 0;
    std::uint64_t started_ = 0;
    float volume_ = 1;
    std::unordered_map<int, unsigned> buffers_; // clip id → OpenAL buffer
    std::vector<AudioSource*> sources_;
    int listeners_ = 0;
    std::future<void> opening_;
    bool opened_ = false;
    ClipMaker clipMaker_; // the samples of sound recipes, made after the frame that loaded them is drawn
};

} // namespace tobbin
