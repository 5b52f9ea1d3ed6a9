/*
 * Lends the audio sources found on Target to sounding objects, one after another. OnEnable makes
 * this component the current instance and starts the settling clock, Start fills the bank, and
 * GetAudioSource then cycles through it. Callers must be ready for null twice: there may be no
 * manager, and the manager may have no source to give.
 */
#include "game/audio/audio_source_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "shared/audio/audio_banks.hpp"

#include <nlohmann/json.hpp>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(AudioSourceManager) {
    t.field("Target", &AudioSourceManager::Target);
    t.field("instrumentRef", &AudioSourceManager::instrumentRef);
}

namespace {
tobbin::Ref<AudioSourceManager>& instance() {
    static tobbin::Ref<AudioSourceManager> i;
    return i;
}
} // namespace

AudioSourceManager* AudioSourceManager::Instance() {
    return instance().get();
}

void AudioSourceManager::OnEnable() {
    instance() = tobbin::Ref<AudioSourceManager>(this);
    pTimer = tobbin::Time::get().time;
}

void AudioSourceManager::Start() {
    Tools::AudioClipBank::PreloadAll(); // the town's sounds are made now, not at their first play
    bank.clear();
    if (tobbin::GameObject* t = Target.get())
        for (tobbin::AudioSource* s : t->getComponents<tobbin::AudioSource>())
            bank.emplace_back(s);
}

tobbin::AudioSource* AudioSourceManager::GetAudioSource() {
    // Tested before the empty bank, so the warning below is not raised while the scene settles.
    if (tobbin::Time::get().time - pTimer < kSettleSeconds)
        return nullptr;
    if (bank.empty()) {
        tobbin::log::warnOnce("audio-source-manager", [&] {
            return toString() + " has no shared audio sources: object sounds stay silent";
        });
        return nullptr;
    }
    // The index moves before it is used: from 0 with four sources, the calls return 1, 2, 3 and
    // then 0.
    lastIndex = (lastIndex + 1) % static_cast<int>(bank.size());
    return bank[static_cast<std::size_t>(lastIndex)].get();
}

float AudioSourceManager::GetInstrumentTimer() const {
    const tobbin::AudioSource* r = instrumentRef.get();
    return r ? r->time() : 0.0f;
}

void AudioSourceManager::dumpState(nlohmann::json& out) const {
    out["sources"] = bank.size();
    out["lastIndex"] = lastIndex;
}

} // namespace Quendle::Tobbinvale
