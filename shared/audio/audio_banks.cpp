/*
 * Looks up bank entries by position or by name and loads clips ahead of use. The two resolve
 * methods work in opposite directions: a source bank derives the name from the index, a clip bank
 * the index from the name.
 */
#include "shared/audio/audio_banks.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"

#include <filesystem>

namespace Quendle::Tools {

TOBBIN_REGISTER(AudioSourceBank) {
    t.field("audioSources", &AudioSourceBank::audioSources);
}
TOBBIN_REGISTER(AudioClipBank) {
    t.field("defaultPrefab", &AudioClipBank::defaultPrefab);
    t.field("audioClips", &AudioClipBank::audioClips);
}
TOBBIN_REGISTER(SourceBank) {}
TOBBIN_REGISTER(ClipBank) {}

tobbin::GameObject* AudioSourceBank::at(int index) const {
    if (index < 0 || index >= static_cast<int>(audioSources.size()))
        return nullptr;
    return audioSources[static_cast<std::size_t>(index)].get();
}

void AudioSourceBank::resolve(std::string& trigger, int& index) const {
    tobbin::GameObject* t = at(index);
    // A missing template clears the name; the index is left as it was.
    trigger = t ? t->name() : std::string();
}

std::shared_ptr<tobbin::AudioClip> AudioClipBank::at(int index) const {
    if (!contains(index))
        return nullptr;
    return audioClips[static_cast<std::size_t>(index)].shared();
}

void AudioClipBank::resolve(const std::string& trigger, int& index) const {
    // Set first, so that a name without a match ends as -1, which at() answers with nullptr.
    index = -1;
    for (std::size_t i = 0; i < audioClips.size(); ++i) {
        const std::string& path = audioClips[i].path;
        // "Audio/door.wav" answers to its full path and to "door"; if two entries match, the first
        // wins.
        if (path == trigger || std::filesystem::path(path).stem() == trigger) {
            index = static_cast<int>(i);
            return;
        }
    }
}

void AudioClipBank::PreloadAll() {
    // The result of get() is dropped: the call is made for its loading effect.
    for (AudioClipBank* bank : tobbin::Engine::current().resources().loadAll<AudioClipBank>("Audio"))
        for (auto& clip : bank->audioClips)
            clip.get();
}

} // namespace Quendle::Tools
