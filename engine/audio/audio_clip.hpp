#pragma once
// Sounds: 16-bit PCM, mono or stereo, loaded from a WAV file or synthesised from a recipe (synth.hpp).
// A clip that cannot be loaded is silent (no samples, length 0) and is reported once, when loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tobbin {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Unique for the life of the process (clips are told apart by it).
    int id() const { return id_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    std::size_t frames() const {
        return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
    }
    // Seconds at pitch 1.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0;
    }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    bool silent() const { return samples_.empty(); }

    static std::shared_ptr<AudioClip> silentClip(std::string name);
    // data/<path>: a .wav file, or a .json recipe.
    static std::shared_ptr<AudioClip> loadAsset(const std::string& path);

private:
    std::string name_;
    int id_;
    int frequency_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

} // namespace tobbin
