#pragma once
// Taps that sound. PlayAudioTouch plays its clip on a press: on its object's own audio source at a random
// pitch between 0.8 and 1.2 when that source is not looping (an instrument's or appliance's loop is left
// alone), else through its AudioBank on the scene's shared sources. PlayAudioListOnTouch plays its list
// in turn, starting again at the first (an empty list plays nothing). PlayAudioOnTouchSansCafe plays its
// clip on an audio source it adds to its object when first pressed and keeps from then on (also while
// its object is switched off and on again).

#include "engine/audio/audio_source.hpp"
#include "game/audio/audio_bank.hpp"
#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class PlayAudioTouch : public ITouchableMono {
    TOBBIN_TYPE(PlayAudioTouch, ITouchableMono)
    tobbin::AssetRef<tobbin::AudioClip> clip;
    tobbin::Ref<tobbin::AudioSource> pAudio;
    tobbin::Ref<AudioBank> pBank;

    void Start() override { find(); }
    void OnPress(PointerData&) override { OnTouch(); }
    virtual void OnTouch();

private:
    void find();
    bool found_ = false;
};

class PlayAudioListOnTouch : public PlayAudioTouch {
    TOBBIN_TYPE(PlayAudioListOnTouch, PlayAudioTouch)
    std::vector<tobbin::AssetRef<tobbin::AudioClip>> audioResources;
    int i = 0;

    void OnTouch() override;
};

class PlayAudioOnTouchSansCafe : public ITouchableMono {
    TOBBIN_TYPE(PlayAudioOnTouchSansCafe, ITouchableMono)
    tobbin::AssetRef<tobbin::AudioClip> audioClip;
    tobbin::Ref<tobbin::AudioSource> audioSource;

    void OnPress(PointerData&) override { OnTouch(); }
    void OnTouch();
};

} // namespace Quendle::Tobbinvale
