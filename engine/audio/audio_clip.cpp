/*
 * Builds clips from WAV files or recipes and hands out their samples, either held from the start
 * or made on first demand. loadAsset picks the loader by the path's ending, and a WAV that fails
 * becomes a silent clip after a warning. A clip with a maker function leaves a weak reference in a
 * shared list, which takeUnmade empties for making in the background. The destructor has the
 * current audio system drop the buffer kept under the clip's id.
 */
#include "engine/audio/audio_clip.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/audio/synth.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <SDL.h>
#include <atomic>
#include <cstring>
#include <utility>

namespace tobbin {
namespace {

std::atomic<int> g_nextClipId{1};

std::mutex g_unmadeMutex;
std::vector<std::weak_ptr<LazySamples>> g_unmade;

std::shared_ptr<AudioClip> loadWav(const std::string& name, const std::string& file) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &data, &bytes)) {
        log::warnf("{}: cannot load the sound ({}); it stays silent", name, SDL_GetError());
        return AudioClip::silentClip(name);
    }
    int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Sample format and channel count may change here, but the file's rate is kept; more than two
    // channels are brought down to two.
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), wav.freq) < 0) {
        log::warnf("{}: unsupported sound format ({}); it stays silent", name, SDL_GetError());
        SDL_FreeWAV(data);
        return AudioClip::silentClip(name);
    }
    // SDL converts in place and the data may grow on the way: 1000 bytes of 8-bit sound become
    // 2000 as 16-bit, so the buffer has room for len_mult times the input.
    std::vector<Uint8> work(static_cast<std::size_t>(bytes) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), data, bytes);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        log::warnf("{}: cannot convert the sound ({}); it stays silent", name, SDL_GetError());
        return AudioClip::silentClip(name);
    }
    std::size_t out = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(std::int16_t);
    std::vector<std::int16_t> samples(out);
    std::memcpy(samples.data(), work.data(), out * sizeof(std::int16_t));
    return std::make_shared<AudioClip>(name, wav.freq, channels, std::move(samples));
}

} // namespace

const std::vector<std::int16_t>& LazySamples::get() {
    std::call_once(once_, [this] {
        samples_ = make_();
        // Dropping the function frees what it captured. The flag is set last, so whoever sees
        // made() true finds the samples filled in.
        make_ = nullptr;
        made_ = true;
    });
    return samples_;
}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), id_(g_nextClipId++), frequency_(frequency), channels_(channels),
      frames_(channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::size_t frames,
                     std::function<std::vector<std::int16_t>()> make)
    : name_(std::move(name)), id_(g_nextClipId++), frequency_(frequency), channels_(channels),
      frames_(frames), lazy_(std::make_shared<LazySamples>(std::move(make))) {
    std::lock_guard lock(g_unmadeMutex);
    // Entries of clips that died are cleared here, so the list does not keep them until somebody
    // takes it.
    std::erase_if(g_unmade, [](const std::weak_ptr<LazySamples>& w) { return w.expired(); });
    g_unmade.push_back(lazy_);
}

std::vector<std::weak_ptr<LazySamples>> AudioClip::takeUnmade() {
    std::lock_guard lock(g_unmadeMutex);
    return std::exchange(g_unmade, {});
}

AudioClip::~AudioClip() {
    if (AudioSystem* a = AudioSystem::current())
        a->forgetClip(id_);
}

std::shared_ptr<AudioClip> AudioClip::silentClip(std::string name) {
    return std::make_shared<AudioClip>(std::move(name), 44100, 1, std::vector<std::int16_t>{});
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const std::string& path) {
    std::string file = Engine::current().resources().fullPath(path).string();
    if (path.ends_with(".json"))
        return synthesize(path, file);
    return loadWav(path, file);
}

} // namespace tobbin
