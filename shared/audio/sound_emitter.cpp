/*
 * Turns calls on scene components into sounds from the global emitter's pool. SoundEmitter chooses
 * entry indices with Picks, starts them through play and keeps the returned containers, so that
 * Pause, Resume and Abort reach the sounds still running. A release handler on each container
 * takes it out of that list again. RemoteSoundEmmiter and PlayAudioClip_Single keep nothing of
 * what they start, so those sounds cannot be paused or aborted from here.
 */
#include "shared/audio/sound_emitter.hpp"

#include "engine/core/random.hpp"

#include <cstdlib>

namespace Quendle::Tools {

TOBBIN_REGISTER(SoundEmitter) {
    t.field("playMode", &SoundEmitter::playMode);
    t.field("resource", &SoundEmitter::resource);
    t.field("positionPlay", &SoundEmitter::positionPlay);
    t.op("Play", &SoundEmitter::Play);
    t.op("PlayAudioClip", &SoundEmitter::PlayAudioClip);
    t.op("PlayAudioClipAtIndex", &SoundEmitter::PlayAudioClipAtIndex);
    t.op("PlayAudioClip_Single", &SoundEmitter::PlayAudioClip_Single);
    t.op("Pause", &SoundEmitter::Pause);
    t.op("Resume", &SoundEmitter::Resume);
    t.op("Abort", &SoundEmitter::Abort);
}

TOBBIN_REGISTER(RemoteSoundEmmiter) {
    t.field("resource", &RemoteSoundEmmiter::resource);
    t.field("preventRepeat", &RemoteSoundEmmiter::preventRepeat);
    t.op("PlayAudioBank", &RemoteSoundEmmiter::PlayAudioBank);
    t.op("PlayAudio3D", &RemoteSoundEmmiter::PlayAudio3D);
}

void PlayAudio::describe(tobbin::RecordBuilder<PlayAudio>& b) {
    b.field("name", &PlayAudio::name);
    b.field("speaker", &PlayAudio::speaker);
    b.field("play", &PlayAudio::play);
    b.field("with", &PlayAudio::with);
    b.field("useRandomPitch", &PlayAudio::useRandomPitch);
    b.field("slider", &PlayAudio::slider);
    b.field("attachToObject", &PlayAudio::attachToObject);
    b.field("loop", &PlayAudio::loop);
    b.field("Pitch", &PlayAudio::Pitch);
}

std::shared_ptr<SoundContainer> PlayAudio::Play(const glm::vec3& position, tobbin::GameObject& obj) {
    ClipBank* clips = play.bank();
    if (!clips || !clips->contains(play.index())) {
        // A missing bank stays silent; an unknown clip name in an existing bank is logged, once
        // per bank and trigger.
        if (clips)
            tobbin::log::warnOnce("audio-entry:" + clips->assetPath() + ":" + play.Trigger, [&] {
                return clips->assetPath() + ": no clip named '" + play.Trigger + "'; the entry plays nothing";
            });
        return nullptr;
    }
    // Under a parent the position is local, so zero puts an attached sound right on the object;
    // without one the world position is used as given.
    tobbin::GameObject* parent = attachToObject ? &obj : nullptr;
    return GlobalSoundEmmiter::PlaySound(play, with, parent ? glm::vec3(0) : position, pitch(), loop, parent,
                                         speaker);
}

std::shared_ptr<SoundContainer> PlayAudio::PlayAtGameObjectPosition(tobbin::GameObject& obj) {
    return Play(obj.transform().position(), obj);
}

tobbin::AudioSource* PlayAudio::PlayAudioClip(const tobbin::AssetRef<tobbin::AudioClip>& clip,
                                              tobbin::GameObject& obj) {
    return GlobalSoundEmmiter::PlaySound(clip, with, glm::vec3(0), pitch(), {}, loop, {},
                                         attachToObject ? &obj : nullptr);
}

std::vector<int> SoundEmitter::Picks(Mode mode, int n, int& positionPlay) {
    if (n <= 0)
        return {};
    // C++ gives % the sign of the dividend, so m is added before a second %: -1 with m = 3 gives
    // 2, not -1.
    auto wrap = [](int v, int m) { return (v % m + m) % m; };
    switch (mode) {
    case Mode::Random:
        return {static_cast<int>(tobbin::Random::get().index(static_cast<std::size_t>(n)))};
    case Mode::PingPong: {
        ++positionPlay;
        // A single entry would make the period 0, and the modulo by it undefined.
        if (n == 1)
            return {0};
        // The counter keeps growing and is folded only here. With 3 entries the period is 4:
        // counter 3 gives 2 - |3 - 2| = 1, and counter 4 wraps to 0 and gives 0.
        int period = 2 * (n - 1);
        return {(n - 1) - std::abs(wrap(positionPlay, period) - (n - 1))};
    }
    case Mode::Clamp:
        positionPlay = std::clamp(positionPlay, 0, n - 1);
        return {positionPlay};
    case Mode::Loop:
        positionPlay = wrap(positionPlay + 1, n);
        return {positionPlay};
    case Mode::All:
        return Controller::Every(n);
    case Mode::Position:
        return {std::clamp(positionPlay, 0, n - 1)};
    }
    return {};
}

void SoundEmitter::Play() {
    for (int i : Picks(playMode, static_cast<int>(resource.size()), positionPlay))
        play(i);
}

// The index must lie within resource, as it is not checked here; Picks, the name search and
// PlayAudioClipAtIndex each ensure it.
void SoundEmitter::play(int index) {
    auto c = resource[static_cast<std::size_t>(index)].Play(transform().position(), gameObject());
    if (!c)
        return;
    // The sound can outlast this component, so the handler holds a Ref and does nothing once the
    // emitter is gone.
    c->onRelease.emplace_back([self = tobbin::Ref<SoundEmitter>(this)](Player& p) {
        if (SoundEmitter* e = self.get())
            e->Released(p);
    });
    containers.push_back(std::move(c));
}

// Matches by audio source, not by player, so every container with the released player's source
// leaves the list.
void SoundEmitter::Released(Player& p) {
    auto* source = static_cast<AudioPlayer&>(p).elements.get();
    std::erase_if(containers,
                  [&](const std::shared_ptr<SoundContainer>& c) { return c->elements.get() == source; });
}

void SoundEmitter::PlayAudioClip(const std::string& audioName) {
    for (std::size_t i = 0; i < resource.size(); ++i)
        if (resource[i].name == audioName)
            play(static_cast<int>(i));
}

void SoundEmitter::PlayAudioClipAtIndex(int audioIndex) {
    if (audioIndex < 0 || audioIndex >= static_cast<int>(resource.size())) {
        tobbin::log::warnf("{}: no entry {} to play", toString(), audioIndex);
        return;
    }
    play(audioIndex);
}

void SoundEmitter::PlayAudioClip_Single(const std::string& clip) {
    tobbin::AssetRef<tobbin::AudioClip> c(clip);
    if (positionPlay >= 0 && positionPlay < static_cast<int>(resource.size()))
        resource[static_cast<std::size_t>(positionPlay)].PlayAudioClip(c, gameObject());
    else
        GlobalSoundEmmiter::PlaySoundFlowControl(c, transform().position(), 1, {}, false);
}

void SoundEmitter::Pause() {
    for (auto c : containers) {
        tobbin::log::info(toString() + " pauses " +
                          (c->elements ? c->elements->toString() : std::string("none")));
        c->Pause();
    }
}

void SoundEmitter::Resume() {
    for (auto c : containers)
        c->Resume();
}

// Player::Abort only sets a flag, and the release that erases from containers comes with a later
// step, so the loop can walk the list directly.
void SoundEmitter::Abort() {
    for (auto c : containers)
        c->Abort();
}

void RemoteSoundEmmiter::PlayAudioBank() {
    resource.Play(transform().position(), gameObject());
}

void RemoteSoundEmmiter::PlayAudio3D(const std::string& clip) {
    tobbin::AssetRef<tobbin::AudioClip> c(clip);
    if (clip.empty() || !c)
        return;
    if (preventRepeat && c->id() == _lastClipID)
        return;
    GlobalSoundEmmiter::PlaySoundFlowControl(c, transform().position(), 1, {}, false);
    // Stored even while preventRepeat is off, so switching it on later already blocks the clip
    // played last.
    _lastClipID = c->id();
}

} // namespace Quendle::Tools
