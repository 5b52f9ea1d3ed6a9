#pragma once
// The voice of a sounding world object. One-shot clips play on the scene's shared sources with a random
// pitch (0.8 to 1.2) and a volume that falls off with the distance to the listener; looping sounds
// (appliances, instruments) play on the object's own source, their volume following the object each
// physics step. With autoPreventAudio a clip just played is refused for half its length.
//
// Volume by distance d to the listener in the picture plane (depth ignored): 1 up to distanceMin, 0
// beyond distanceMax, linear between (a step at distanceMin when the two meet); 0 without any listener.
// Operations take clips as asset paths ("audio/quack.json"), so messages and call lists can send them.

#include "engine/audio/audio_source.hpp"

#include <map>

namespace Quendle::Tobbinvale {

class AudioBank : public tobbin::Component {
    TOBBIN_TYPE(AudioBank, tobbin::Component)
    static constexpr const char* kNoManager = "Error : Instance of AudioSourceManager doesn't exist";

    bool isPitch = true;
    bool computeVolume = true;
    bool autoPreventAudio = false;
    tobbin::Ref<tobbin::AudioSource> audioSource; // the object's own unless set
    float distanceMin = 2;
    float distanceMax = 10;
    tobbin::Ref<tobbin::AudioListener> pListener;

    void PlayAudioClip(const std::string& clip);
    void PlayClip(const tobbin::AssetRef<tobbin::AudioClip>& clip);
    void PlayAudioClipLooping(const std::string& clip) {
        PlayClipLooping(tobbin::AssetRef<tobbin::AudioClip>(clip), 0);
    }
    // Loops from timer seconds (taken modulo the clip's length, so a loop shorter than the reference
    // track still starts in time).
    void PlayClipLooping(const tobbin::AssetRef<tobbin::AudioClip>& clip, float timer);
    void StopAudioLoop();
    // Refuses the clip for half its length.
    void PreventNextAudioClip(const tobbin::AssetRef<tobbin::AudioClip>& clip);
    bool IsPrevented(const tobbin::AudioClip& clip) const;
    // The random pitch of a one-shot clip, from the engine's seeded source.
    static float RandomPitch();
    float ComputeVolume();

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    tobbin::AudioListener* listener();
    std::map<int, float> nextPrevent_; // clip id → game time until which it is refused
};

} // namespace Quendle::Tobbinvale
