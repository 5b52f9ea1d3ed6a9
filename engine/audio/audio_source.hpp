#pragma once
// AudioSource plays one clip at a time on its own voice; AudioListener marks the ear of the scene.
//
// Sources are not positioned: the game sets each one's volume itself (by distance where it wants). Field
// changes made during a frame reach the voice at the end of the frame, and at once in play(). isPlaying is
// false while paused and after the end of a non-looping clip; time() is the playback position in seconds of
// the clip (0 when stopped). Disabling the source (or its object) stops it; enabling it plays the clip again
// when playOnAwake is set.

#include "engine/audio/audio_clip.hpp"
#include "engine/core/reflection.hpp"

namespace tobbin {

class AudioSystem;

class AudioSource : public Component {
    TOBBIN_TYPE(AudioSource, Component)

    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1; // playback rate: 2 plays an octave higher and twice as fast
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;
    bool isPaused() const;
    float time() const;
    // Seeks (clamped to the clip); before play, the next play starts there.
    void setTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void dumpState(nlohmann::json& out) const override;

    // Called by the audio system.
    void sync();
    void releaseBuffer(unsigned buffer);
    void detachOutput();

private:
    int state() const;
    bool prepare();

    AudioSystem* system_ = nullptr;
    unsigned source_ = 0;
    unsigned buffer_ = 0;
    std::shared_ptr<AudioClip> playing_; // the clip attached to the voice
    float startAt_ = 0;
    bool warnedDisabled_ = false;
    bool warnedPitch_ = false;
};

class AudioListener : public Component {
    TOBBIN_TYPE(AudioListener, Component)

    // The global volume, 0..1.
    static void setVolume(float v);
    static float volume();

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system_ = nullptr;
};

} // namespace tobbin
