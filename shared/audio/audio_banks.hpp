#pragma once
// Banks of sounds (data assets under data/resources/): clip banks list clips and name the source template
// their clips play on by default; source banks list templates of objects with an audio source. The
// ClipBank/SourceBank pair is the same data for the global sound emitter.
//
// A DataEnum names one entry of a bank by its name (Trigger) and its position (Index). On first use the
// position of a clip is looked up again by name, so references survive reordering (−1 once the entry is
// gone); for source banks the name is read from the template at the position.

#include "engine/audio/audio_clip.hpp"
#include "engine/core/data_asset.hpp"
#include "engine/core/reflection.hpp"

#include <string>
#include <vector>

namespace Quendle::Tools {

template <class Bank> struct DataEnum {
    tobbin::Ref<Bank> Item;
    std::string Trigger;
    int Index = 0;
    bool init = false;

    Bank* bank() const { return Item.get(); }
    int index() {
        resolve();
        return Index;
    }
    const std::string& trigger() {
        resolve();
        return Trigger;
    }
    void resolve() {
        if (init)
            return;
        init = true;
        if (Bank* b = Item.get())
            b->resolve(Trigger, Index);
    }
    static void describe(tobbin::RecordBuilder<DataEnum>& b) {
        b.field("Item", &DataEnum::Item);
        b.field("Trigger", &DataEnum::Trigger);
        b.field("Index", &DataEnum::Index);
    }
};

class AudioSourceBank : public tobbin::DataAsset {
    TOBBIN_TYPE(AudioSourceBank, tobbin::DataAsset)
    std::vector<tobbin::Ref<tobbin::GameObject>> audioSources;

    // The template at index, or nullptr outside the bank.
    tobbin::GameObject* at(int index) const;
    void resolve(std::string& trigger, int& index) const;
};

class AudioClipBank : public tobbin::DataAsset {
    TOBBIN_TYPE(AudioClipBank, tobbin::DataAsset)
    DataEnum<AudioSourceBank> defaultPrefab;
    std::vector<tobbin::AssetRef<tobbin::AudioClip>> audioClips;

    // The clip at index, or nullptr outside the bank.
    std::shared_ptr<tobbin::AudioClip> at(int index) const;
    bool contains(int index) const { return index >= 0 && index < static_cast<int>(audioClips.size()); }
    // Entries are named by the clip's path; the file name without its extension names it too.
    void resolve(const std::string& trigger, int& index) const;

    // Loads (synthesises) the clips of every clip bank in data/resources/Audio, so that no sound is made
    // on the frame path when it is first played.
    static void PreloadAll();
};

class SourceBank : public AudioSourceBank {
    TOBBIN_TYPE(SourceBank, AudioSourceBank)
};

class ClipBank : public AudioClipBank {
    TOBBIN_TYPE(ClipBank, AudioClipBank)
};

// Where a borrowed source comes from: a template of a source bank (with the name of its pool), or the
// default template when bank is null.
struct SourceChoice {
    AudioSourceBank* bank = nullptr;
    int index = -1;
    std::string name;

    template <class B> static SourceChoice of(DataEnum<B>& ref) {
        SourceChoice c;
        c.bank = ref.bank();
        if (c.bank) {
            c.index = ref.index();
            c.name = ref.trigger();
        }
        return c;
    }
};

} // namespace Quendle::Tools
