/*
 * Drives one OpenAL voice per source and keeps it in step with the source's fields. OnEnable
 * registers with the audio system, and play() attaches the clip through prepare(), pushes the
 * fields with sync() and starts the voice. The system calls sync() again at the end of a frame,
 * and releaseBuffer() or detachOutput() when a buffer or the whole output goes away. The voice is
 * made on first use and survives disabling; it goes when the source is destroyed or the output is
 * detached.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"

#include <AL/al.h>
#include <algorithm>

namespace tobbin {

TOBBIN_REGISTER(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.op("Play", &AudioSource::play);
    t.op("Pause", &AudioSource::pause);
    t.op("UnPause", &AudioSource::unPause);
    t.op("Stop", &AudioSource::stop);
}

TOBBIN_REGISTER(AudioListener) {}

namespace {
constexpr float kMinPitch = 0.01f;
}

// The system must be set before play(), since prepare() refuses to sound without it.
void AudioSource::OnEnable() {
    system_ = AudioSystem::current();
    if (system_)
        system_->add(*this);
    if (playOnAwake)
        play();
}

void AudioSource::OnDisable() {
    stop();
    if (system_)
        system_->remove(*this);
    system_ = nullptr;
}

void AudioSource::OnDestroy() {
    // OnDisable clears system_, so the system is looked up afresh. The voice goes before playing_
    // is let go: if that frees the clip, its buffer is deleted, which OpenAL refuses while a voice
    // holds it.
    if (AudioSystem* a = AudioSystem::current(); a && source_)
        a->deleteSource(source_);
    source_ = buffer_ = 0;
    playing_.reset();
}

int AudioSource::state() const {
    if (!source_ || !system_)
        return AL_INITIAL;
    ALint s = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    return s;
}

bool AudioSource::isPlaying() const {
    return state() == AL_PLAYING;
}
bool AudioSource::isPaused() const {
    return state() == AL_PAUSED;
}

float AudioSource::time() const {
    int s = state();
    if (s != AL_PLAYING && s != AL_PAUSED)
        return startAt_;
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::setTime(float seconds) {
    AudioClip* c = clip.get();
    float length = c ? c->length() : 0;
    // The seek stays just short of the end: 5 s in a 2 s clip becomes 1.9999 s. With no clip the
    // result is 0.
    seconds = std::clamp(seconds, 0.0f, std::max(0.0f, length - 1e-4f));
    int s = state();
    if ((s == AL_PLAYING || s == AL_PAUSED) && playing_.get() == c)
        alSourcef(source_, AL_SEC_OFFSET, seconds);
    else
        startAt_ = seconds;
}

// Attaches the current clip to the voice, making the voice on first use; false when nothing can sound.
bool AudioSource::prepare() {
    if (!system_ || !system_->audible())
        return false;
    std::shared_ptr<AudioClip> c = clip.shared();
    if (!c || c->silent())
        return false;
    if (!source_)
        source_ = system_->newSource();
    if (!source_)
        return false;
    if (playing_ != c) {
        // OpenAL does not accept another buffer on a playing voice, so it is stopped first.
        // buffer_ changes before playing_, so that if the old clip dies on the assignment, its
        // releaseBuffer() call no longer matches this voice.
        alSourceStop(source_);
        buffer_ = system_->bufferFor(*c);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
        playing_ = c;
    }
    return buffer_ != 0;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled_)
            log::warnf("{}: cannot play a disabled audio source", toString());
        warnedDisabled_ = true;
        return;
    }
    if (!prepare())
        return;
    sync();
    // Without the stop, a paused voice would resume where it was instead of starting over.
    alSourceStop(source_);
    alSourcePlay(source_);
    system_->noteStarted();
    if (startAt_ > 0)
        alSourcef(source_, AL_SEC_OFFSET, startAt_);
    startAt_ = 0;
}

void AudioSource::pause() {
    if (isPlaying())
        alSourcePause(source_);
}

void AudioSource::unPause() {
    if (isPaused())
        alSourcePlay(source_);
}

void AudioSource::stop() {
    if (source_ && system_)
        alSourceStop(source_);
    startAt_ = 0;
}

void AudioSource::sync() {
    if (!source_)
        return;
    // Detaching also drops the reference to the old clip; the new one is attached by the next
    // play(), not here.
    if (playing_ && playing_.get() != clip.get()) { // the clip was changed: the old one stops
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        playing_.reset();
        buffer_ = 0;
        return;
    }
    if (pitch < kMinPitch && !warnedPitch_) {
        log::warnf("{}: pitch {} is below {}; it plays at {}", toString(), pitch, kMinPitch, kMinPitch);
        warnedPitch_ = true;
    }
    alSourcef(source_, AL_PITCH, std::max(pitch, kMinPitch));
    alSourcef(source_, AL_GAIN, mute ? 0.0f : std::max(0.0f, volume));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Called before a buffer is deleted, because OpenAL keeps a buffer that a voice still holds.
void AudioSource::releaseBuffer(unsigned buffer) {
    if (!source_ || buffer_ != buffer)
        return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    buffer_ = 0;
    playing_.reset();
}

void AudioSource::detachOutput() {
    if (source_)
        alDeleteSources(1, &source_);
    source_ = buffer_ = 0;
    playing_.reset();
    system_ = nullptr;
}

void AudioSource::dumpState(nlohmann::json& out) const {
    out["playing"] = isPlaying();
    if (isPaused())
        out["paused"] = true;
    out["time"] = time();
    if (AudioClip* c = clip.get())
        out["clipLength"] = c->length();
}

void AudioListener::OnEnable() {
    system_ = AudioSystem::current();
    // Testing for exactly 2 warns on the step from one listener to two; a third adds no warning.
    if (system_ && system_->addListener() == 2)
        log::warnf("{}: there are two audio listeners in the scene; there should be one", toString());
}

void AudioListener::OnDisable() {
    if (system_)
        system_->removeListener();
    system_ = nullptr;
}

void AudioListener::setVolume(float v) {
    if (AudioSystem* a = AudioSystem::current())
        a->setVolume(v);
}

float AudioListener::volume() {
    AudioSystem* a = AudioSystem::current();
    return a ? a->volume() : 1.0f;
}

} // namespace tobbin
