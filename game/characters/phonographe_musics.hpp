#pragma once
// The record player: a press starts the next tune and sets its dance floor dancing (the dance is named
// after the tune: "Music_Dance_Twist" makes the characters on the floor play "Dance_Twist"); a press while
// it plays stops it and sends the dancers back to their idle dispatcher.

#include "engine/audio/audio_source.hpp"
#include "engine/core/routine.hpp"
#include "game/characters/character_reactors.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class PhonographeMusics : public ITouchableMono {
    TOBBIN_TYPE(PhonographeMusics, ITouchableMono)
    // Tune names start with a prefix of this many characters ("Music_Dance_").
    static constexpr std::size_t kPrefix = 12;

    std::vector<tobbin::AssetRef<tobbin::AudioClip>> musics;
    tobbin::Ref<CharacterAnimationArea> pArea;
    int musicIndex = 0;
    bool isPlayingMusic = false;
    tobbin::Ref<tobbin::AudioSource> pAudio;

    void Awake() override;
    void OnPress(PointerData& data) override;
    void Toggle();
    // "Dance_" and the tune's name (its file name without extension) after the prefix; a name no longer
    // than the prefix gives "Dance_".
    static std::string DanceOf(const std::string& clipPath);

private:
    tobbin::Routine StopDancing();
};

} // namespace Quendle::Tobbinvale
