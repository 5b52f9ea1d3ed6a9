/*
 * Owns the OpenAL device and context, the buffers shared by clip id, and the list of enabled
 * sources. The constructor chooses an output and opens it on another thread; ready() waits for
 * that and makes the context current, so it has to run before the context or output is used.
 * Sources ask for voices and buffers here, and a dying clip has its buffer removed through
 * forgetClip(). At the end of a frame, unmade samples go to the clip maker, sources are synced,
 * and the loopback output is rendered.
 */
#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/log.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tobbin {

TOBBIN_SYSTEM(AudioSystem);

namespace {
AudioSystem* g_audio = nullptr;
constexpr ALCint kSources = 512;

LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT loopbackSupported = nullptr;
LPALCRENDERSAMPLESSOFT loopbackRender = nullptr;
} // namespace

AudioSystem* AudioSystem::current() {
    return g_audio;
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    g_audio = this;
    const char* env = std::getenv("TOBBIN_AUDIO");
    std::string_view choice = env ? env : (engine.config().headless ? "loopback" : "device");
    // Another value, such as none, opens nothing, and ready() then settles on silence at once.
    if (choice == "loopback" || choice == "device")
        opening_ = std::async(std::launch::async, [this, loopback = choice == "loopback"] {
            loopback ? openLoopback() : openDevice();
        });
    else
        ready();
}

void AudioSystem::ready() {
    if (opened_)
        return;
    opened_ = true;
    // Until get() returns, the opening thread may still be writing device_, context_ and output_,
    // so nothing above this reads them.
    if (opening_.valid())
        opening_.get();
    if (!context_) {
        log::warn("No audio device: the game runs silent");
        output_ = AudioOutput::None;
        return;
    }
    alcMakeContextCurrent(context_);
    // Sources have no positions, so fading by distance is turned off.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, volume_);
}

// The order matters: the opening thread must be done, voices must let go before buffers are
// deleted, and buffers need a current context. The context then goes before its device. Detaching
// a source may free its clip, which calls back into forgetClip(), so g_audio stays set until the
// end.
AudioSystem::~AudioSystem() {
    ready();
    for (AudioSource* s : sources_)
        s->detachOutput();
    if (context_) {
        for (auto& [id, buffer] : buffers_)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_)
        alcCloseDevice(device_);
    if (g_audio == this)
        g_audio = nullptr;
}

void AudioSystem::openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return;
    // Loopback calls belong to an extension, so their addresses are fetched at run time.
    loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    loopbackSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    loopbackRender =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!loopbackOpen || !loopbackSupported || !loopbackRender)
        return;
    device_ = loopbackOpen(nullptr);
    if (!device_)
        return;
    // The format asked for must match what render() reads: two floats per sample frame.
    if (!loopbackSupported(device_, rate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate_,
                            ALC_MONO_SOURCES,         kSources,        0};
    context_ = alcCreateContext(device_, attrs);
    // This is set even if the context could not be created; ready() then puts it back to None.
    output_ = AudioOutput::Loopback;
}

void AudioSystem::openDevice() {
    device_ = alcOpenDevice(nullptr);
    if (!device_)
        return;
    const ALCint attrs[] = {ALC_MONO_SOURCES, kSources, 0};
    context_ = alcCreateContext(device_, attrs);
    output_ = AudioOutput::Device;
}

void AudioSystem::setVolume(float v) {
    ready();
    volume_ = std::max(0.0f, v);
    if (context_)
        alListenerf(AL_GAIN, volume_);
}

void AudioSystem::startCapture() {
    capturing_ = true;
    capture_.clear();
}

void AudioSystem::endOfFrame() {
    ready();
    clipMaker_.add(AudioClip::takeUnmade());
    for (AudioSource* s : sources_)
        s->sync();
    if (output_ != AudioOutput::Loopback)
        return;
    // The fraction left over is carried so that sound does not drift from frame time. A delta of
    // 1/64 s wants 689.0625 sample frames: 689 are rendered and 0.0625 is kept, so the sixteenth
    // such frame renders 690.
    double want = engine_.time().unscaledDeltaTime * rate_ + carry_;
    auto frames = static_cast<std::size_t>(std::floor(want));
    carry_ = want - static_cast<double>(frames);
    render(frames);
}

// The mix is interleaved stereo, left first, so index i * 2 is the left channel; peaks and the
// capture ignore the right one. With zero frames the last peak becomes 0, while maxPeak_ stays.
void AudioSystem::render(std::size_t frames) {
    mixBuffer_.resize(frames * 2);
    if (frames > 0)
        loopbackRender(device_, mixBuffer_.data(), static_cast<ALCsizei>(frames));
    rendered_ += frames;
    peak_ = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak_ = std::max(peak_, std::abs(mixBuffer_[i * 2]));
        if (capturing_)
            capture_.push_back(mixBuffer_[i * 2]);
    }
    maxPeak_ = std::max(maxPeak_, peak_);
}

bool AudioSystem::writeCapture(const std::string& path) const {
    std::vector<std::int16_t> pcm(capture_.size());
    // A mix of several voices can pass 1, so it is clamped before scaling; 1.0 becomes 32767 and
    // -1.0 becomes -32767.
    for (std::size_t i = 0; i < capture_.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(capture_[i], -1.0f, 1.0f) * 32767.0f));
    return writeWav(path, rate_, pcm);
}

unsigned AudioSystem::bufferFor(const AudioClip& clip) {
    ready();
    if (!context_ || clip.silent())
        return 0;
    if (auto it = buffers_.find(clip.id()); it != buffers_.end())
        return it->second;
    ALuint buffer = 0;
    // Reading the error clears an older one, so the check below covers just the calls made here.
    alGetError();
    alGenBuffers(1, &buffer);
    // Asking for the samples may make them on this thread, or wait while the clip maker finishes
    // them.
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(std::int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        log::warnf("{}: the sound cannot be handed to the audio device", clip.name());
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A failure is stored too, as 0, so the clip is not tried again and the warning is not
    // repeated.
    buffers_[clip.id()] = buffer;
    return buffer;
}

void AudioSystem::forgetClip(int clipId) {
    ready();
    auto it = buffers_.find(clipId);
    if (it == buffers_.end())
        return;
    // Voices let go first, as OpenAL refuses to delete a buffer in use.
    for (AudioSource* s : sources_)
        s->releaseBuffer(it->second);
    if (it->second)
        alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

unsigned AudioSystem::newSource() {
    ready();
    if (!context_)
        return 0;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        log::warnOnce("audio-sources", "Out of audio voices: some sounds stay silent");
        return 0;
    }
    // Relative to the listener and left at the origin, the voice sits at the ear wherever the
    // listener is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return source;
}

void AudioSystem::deleteSource(unsigned source) {
    ready();
    if (context_ && source)
        alDeleteSources(1, &source);
}

void AudioSystem::add(AudioSource& s) {
    sources_.push_back(&s);
}
void AudioSystem::remove(AudioSource& s) {
    std::erase(sources_, &s);
}

void AudioSystem::dump(nlohmann::json& out) {
    ready();
    // The names are indexed by AudioOutput and must keep its order.
    static const char* outputs[] = {"none", "loopback", "device"};
    nlohmann::json playing = nlohmann::json::array();
    for (AudioSource* s : sources_)
        if (s->isPlaying()) {
            AudioClip* c = s->clip.get();
            playing.push_back({{"object", s->gameObject().path()},
                               {"clip", c ? c->name() : std::string()},
                               {"time", s->time()},
                               {"pitch", s->pitch},
                               {"volume", s->volume},
                               {"loop", s->loop}});
        }
    out["audio"] = {{"output", outputs[static_cast<int>(output_)]},
                    {"renderedSeconds", renderedSeconds()},
                    {"peak", peak_},
                    {"maxPeak", maxPeak_},
                    {"started", started_},
                    {"playing", std::move(playing)}};
}

} // namespace tobbin
