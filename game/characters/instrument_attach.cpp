/*
 * Gives an instrument its sound while a character holds it: attaching starts a looping clip chosen
 * by the holder's tastes, detaching stops it. Start has to come first, as it finds the bank and
 * the instrument's number.
 */
#include "game/characters/instrument_attach.hpp"

#include "engine/core/log.hpp"
#include "game/audio/audio_bank.hpp"
#include "game/audio/audio_source_manager.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(InstrumentAttach) {
    t.field("pbank", &InstrumentAttach::pbank);
    t.field("soundGood", &InstrumentAttach::soundGood);
    t.field("soundBad", &InstrumentAttach::soundBad);
    t.field("pId", &InstrumentAttach::pId);
}

void InstrumentAttach::Start() {
    pbank = getComponent<AudioBank>();
    // The object's name decides which instrument it is, so renaming the object changes the
    // comparison with the holder's tastes.
    pId = FindValue<MusicalInstrument>(gameObject().name());
    FindBlock();
}

void InstrumentAttach::AttachToCharacter() {
    // The base class attaches first, since Owner() is used below.
    ObjectAttach::AttachToCharacter();
    if (!pbank) {
        tobbin::log::warnOnce("instrument-bank:" + gameObject().path(),
                              [&] { return gameObject().name() + " has no AudioBank: it stays silent"; });
        return;
    }
    const auto* taste = Owner()->getComponent<CharacterPersonnality>();
    // A character without a CharacterPersonnality plays well.
    const bool bad = taste && static_cast<int>(taste->cantPlayedInstrument) == pId;
    const AudioSourceManager* manager = AudioSourceManager::Instance();
    pbank->PlayClipLooping(bad ? soundBad : soundGood, manager ? manager->GetInstrumentTimer() : 0.0f);
}

void InstrumentAttach::DetachFromCharacter() {
    if (!pbank || !pbank->audioSource)
        return;
    tobbin::AudioSource& source = *pbank->audioSource;
    source.stop();
    // Otherwise the source could start by itself when its object wakes.
    source.playOnAwake = false;
    // Muted while its player was in the hand: the next player must be heard.
    source.mute = false;
}

} // namespace Quendle::Tobbinvale
