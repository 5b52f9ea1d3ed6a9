#pragma once
// Sounds: 16-bit PCM, mono or stereo, loaded from a WAV file or synthesised from a recipe (synth.hpp).
// A clip that cannot be loaded is silent (no samples, length 0) and is reported once, when loaded.
// A recipe's samples are made when first used: its length is known at once, and a background thread makes
// the samples of clips loaded in a frame once that frame has been drawn (see ClipMaker), so that loading a
// scene's sounds does not hold up its first picture. The samples are the same whoever makes them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tobbin {

// Samples made once, by whoever asks first; a second asker waits for the first.
class LazySamples {
public:
    explicit LazySamples(std::function<std::vector<std::int16_t>()> make) : make_(std::move(make)) {}
    const std::vector<std::int16_t>& get();
    bool made() const { return made_; }

private:
    std::once_flag once_;
    std::function<std::vector<std::int16_t>()> make_;
    std::vector<std::int16_t> samples_;
    std::atomic<bool> made_{false};
};

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);
    // A clip of `frames` sample frames whose samples `make` makes when first used.
    AudioClip(std::string name, int frequency, int channels, std::size_t frames,
              std::function<std::vector<std::int16_t>()> make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Unique for the life of the process (clips are told apart by it).
    int id() const { return id_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    std::size_t frames() const { return frames_; }
    // Seconds at pitch 1.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0;
    }
    // Makes them first if they are not made yet (or waits while another thread makes them).
    const std::vector<std::int16_t>& samples() const { return lazy_ ? lazy_->get() : samples_; }
    bool silent() const { return frames_ == 0; }
    // Whether the samples are at hand (false for a recipe not made yet).
    bool made() const { return !lazy_ || lazy_->made(); }

    // Loaded as soon as a scene being built names it (reading a recipe is quick), so that its samples are
    // made in the background before the scene wakes and plays it.
    static constexpr bool kLoadAhead = true;

    static std::shared_ptr<AudioClip> silentClip(std::string name);
    // data/<path>: a .wav file, or a .json recipe.
    static std::shared_ptr<AudioClip> loadAsset(const std::string& path);
    // The samples of clips made since the last call that were not made then, for making ahead of use.
    static std::vector<std::weak_ptr<LazySamples>> takeUnmade();

private:
    std::string name_;
    int id_;
    int frequency_;
    int channels_;
    std::size_t frames_;
    std::vector<std::int16_t> samples_;
    std::shared_ptr<LazySamples> lazy_;
};

} // namespace tobbin
