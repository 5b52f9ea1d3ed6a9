/*
 * Turns an entry's settings into one pooled sound. The entry checks its clip, settles the pitch
 * and the position, and asks the pooled audio manager for a player; ControllerOf::PlayIndex then
 * files that player under the entry's id, or nothing when the result is null. The describe methods
 * register the fields by name.
 */
#include "shared/audio/audio_controller.hpp"

#include "engine/core/random.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(AudioController) {
    describeController(t);
}

// Both limits are clamped before the draw and the floor is applied after it: limits of −2 and 1
// turn each negative draw into 0.01, and limits of 5 and 5 give 3.
float PitchRange::Draw() const {
    return std::max(
        0.01f, tobbin::Random::get().uniform(std::clamp(min, -3.0f, 3.0f), std::clamp(max, -3.0f, 3.0f)));
}

void PitchRange::describe(tobbin::RecordBuilder<PitchRange>& b) {
    b.field("min", &PitchRange::min);
    b.field("max", &PitchRange::max);
}

void AudioContainer::describe(tobbin::RecordBuilder<AudioContainer>& b) {
    b.field<GUIDSelect>("name", &AudioContainer::name);
    b.field("speaker", &AudioContainer::speaker);
    b.field("useSpeaker", &AudioContainer::useSpeaker);
    b.field("play", &AudioContainer::play);
    b.field("with", &AudioContainer::with);
    b.field("useRandomPitch", &AudioContainer::useRandomPitch);
    b.field("slider", &AudioContainer::slider);
    b.field("detachFromPool", &AudioContainer::detachFromPool);
    b.field("attachToObject", &AudioContainer::attachToObject);
    b.field("loop", &AudioContainer::loop);
    b.field("Pitch", &AudioContainer::Pitch);
}

std::shared_ptr<AudioPlayer> AudioContainer::Play(tobbin::GameObject& obj) {
    return Play(obj, useRandomPitch ? slider.Draw() : Pitch);
}

std::shared_ptr<AudioPlayer> AudioContainer::Play(tobbin::GameObject& obj, float pitch) {
    AudioClipBank* clips = play.bank();
    if (!clips)
        return nullptr;
    if (!clips->contains(play.index())) {
        tobbin::log::warnOnce("audio-entry:" + clips->assetPath() + ":" + play.Trigger, [&] {
            return clips->assetPath() + ": no clip named '" + play.Trigger + "'; the entry plays nothing";
        });
        return nullptr;
    }
    // Attached, the position is local to the object, so zero puts the sound on it; otherwise it is
    // the object's world position at this moment.
    tobbin::GameObject* parent = attachToObject ? &obj : nullptr;
    glm::vec3 at = parent ? glm::vec3(0) : obj.transform().position();
    auto player = PooledAudioManager::PlaySound(play, with, at, pitch, loop, parent,
                                                useSpeaker ? speaker.value : std::string(), false);
    // An unattached source sits under the manager's object, so it is unparented to stop depending
    // on it.
    if (player && detachFromPool) {
        player->detached = true;
        if (!attachToObject && player->root)
            player->root->transform().setParent(nullptr);
    }
    return player;
}

} // namespace Quendle::Tools
