#pragma once
// An instrument a character can hold: while held it plays its loop on its own audio source, the good one
// or, for the character who can't play it, the bad one, starting at the reference track's position so that
// every instrument of the town keeps time with the others.

#include "engine/audio/audio_clip.hpp"
#include "game/characters/object_attach.hpp"

namespace Quendle::Tobbinvale {

class AudioBank;

class InstrumentAttach : public ObjectAttach {
    TOBBIN_TYPE(InstrumentAttach, ObjectAttach)

    tobbin::Ref<AudioBank> pbank;
    tobbin::AssetRef<tobbin::AudioClip> soundGood;
    tobbin::AssetRef<tobbin::AudioClip> soundBad;
    // Its MusicalInstrument value, from its name (-1 when none matches).
    int pId = -1;

    // Replaces the base start: an instrument has no "Using" state and no OrderMe of its own.
    void Start() override;

protected:
    void AttachToCharacter() override;
    void DetachFromCharacter() override;
};

} // namespace Quendle::Tobbinvale
