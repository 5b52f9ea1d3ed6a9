#pragma once
// Sounding world objects share a fixed set of audio sources: the scene's AudioSourceManager hands them
// out in turn (a source still playing is taken over), none during the first 3 s after it is enabled,
// while the scene settles. Its reference track keeps time for instruments.

#include "engine/audio/audio_source.hpp"

namespace Quendle::Tobbinvale {

class AudioSourceManager : public tobbin::Component {
    TOBBIN_TYPE(AudioSourceManager, tobbin::Component)
    static constexpr float kSettleSeconds = 3;

    tobbin::Ref<tobbin::GameObject> Target; // its audio sources form the bank
    tobbin::Ref<tobbin::AudioSource> instrumentRef;
    std::vector<tobbin::Ref<tobbin::AudioSource>> bank;
    int lastIndex = 0;
    float pTimer = 0;

    // The last enabled manager, or nullptr.
    static AudioSourceManager* Instance();

    tobbin::AudioSource* GetAudioSource();
    // Playback time of the reference track, seconds (0 without one).
    float GetInstrumentTimer() const;

    void OnEnable() override;
    void Start() override;
    void dumpState(nlohmann::json& out) const override;
};

} // namespace Quendle::Tobbinvale
