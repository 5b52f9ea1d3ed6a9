/*
 * Plays clips on a press, choosing between the object's own source and the bank. The list variant
 * only picks the next clip, stores it in the inherited clip field and leaves the playing to
 * PlayAudioTouch.
 */
#include "game/touch/audio_touch.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(PlayAudioTouch) {
    t.field("clip", &PlayAudioTouch::clip);
    t.field("pAudio", &PlayAudioTouch::pAudio);
    t.field("pBank", &PlayAudioTouch::pBank);
    t.op("OnTouch", &PlayAudioTouch::OnTouch);
}

TOBBIN_REGISTER(PlayAudioListOnTouch) {
    t.field("audioResources", &PlayAudioListOnTouch::audioResources);
    t.field("i", &PlayAudioListOnTouch::i);
}

TOBBIN_REGISTER(PlayAudioOnTouchSansCafe) {
    t.field("audioClip", &PlayAudioOnTouchSansCafe::audioClip);
    t.field("audioSource", &PlayAudioOnTouchSansCafe::audioSource);
    t.op("OnTouch", &PlayAudioOnTouchSansCafe::OnTouch);
}

void PlayAudioTouch::find() {
    if (found_)
        return;
    // Set whether or not anything turns up, so a missing source or bank is searched for only once.
    found_ = true;
    if (!pAudio)
        pAudio = tobbin::Ref<tobbin::AudioSource>(getComponent<tobbin::AudioSource>());
    if (!pBank)
        pBank = tobbin::Ref<AudioBank>(getComponent<AudioBank>());
}

void PlayAudioTouch::OnTouch() {
    find();
    // Setting the clip on a looping source would disturb its loop, so that case goes to the bank,
    // as does a missing source.
    if (auto* source = pAudio.get(); source && !source->loop) {
        source->clip = clip;
        source->pitch = AudioBank::RandomPitch();
        source->play();
    } else if (auto* bank = pBank.get()) {
        bank->PlayClip(clip);
    }
}

void PlayAudioListOnTouch::OnTouch() {
    const int n = static_cast<int>(audioResources.size());
    if (n == 0)
        return;
    // Brings any stored index into range, negative ones included: with 3 clips, i = -1 gives 2 and
    // i = 4 gives 1.
    const int at = ((i % n) + n) % n;
    clip = audioResources[static_cast<std::size_t>(at)];
    PlayAudioTouch::OnTouch();
    i = (at + 1) % n;
}

void PlayAudioOnTouchSansCafe::OnTouch() {
    if (!audioSource)
        audioSource = tobbin::Ref<tobbin::AudioSource>(gameObject().addComponent<tobbin::AudioSource>());
    audioSource->clip = audioClip;
    audioSource->play();
}

} // namespace Quendle::Tobbinvale
