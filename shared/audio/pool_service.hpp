#pragma once
// The two audio pool services, PooledAudioManager (clip and source banks, AudioPlayer) and
// GlobalSoundEmmiter (ClipBank and SourceBank, SoundContainer), are one service over different bank and
// player types. Both are scene singletons; Init fills the pool.
//
// Entry points (position: world position, or the local position under parent when one is given):
//   PlaySound(play, with, …, speaker)       a bank sound tracked by a player (none on a missing bank or
//                                           an index outside the bank); with may be empty: the clip bank's
//                                           default template, else the default one
//   PlaySound(clip, with, …)                a clip, watched, on with's template (default when empty)
//   PlaySoundFlowControl(play, with, …)     a bank clip, watched, on the source chosen as for a bank sound
//   PlaySoundFlowControl(clip, …, name)     a clip, watched, on the pool template of that name (or default)
//   GetAudioSource_SelfManaged(play, with)  a source the caller plays and keeps
// A watched sound returns its source at the clip's end (game time), or, when looping, once the release
// condition holds (never without one); a one-shot given a condition returns at whichever comes first.
// whenSoundStop then receives the clip's id.

#include "shared/audio/audio_pool.hpp"
#include "shared/core/mono_singleton.hpp"

#include <nlohmann/json.hpp>

namespace Quendle::Tools {

template <class Self, class ClipBankT, class SourceBankT, class PlayerT>
class AudioPoolService : public MonoSingleton<Self> {
public:
    using ClipRef = DataEnum<ClipBankT>;
    using SourceRef = DataEnum<SourceBankT>;
    static constexpr const char* RESOURCE_PATH = AudioPool::RESOURCE_PATH;
    static constexpr const char* RESOURCE_PATH_FOLDER = AudioPool::RESOURCE_PATH_FOLDER;

    void Init() override {
        pool_ = std::make_shared<AudioPool>(this->gameObject());
        pool_->Init();
    }
    void Deinit() override { pool_.reset(); }
    void dumpState(nlohmann::json& out) const override {
        if (pool_)
            pool_->dump(out);
    }
    AudioPool* pool() const { return pool_.get(); }

    static std::shared_ptr<PlayerT> PlaySound(ClipRef& play, SourceRef& with, const glm::vec3& position,
                                              float pitch, bool loop, tobbin::GameObject* parent = nullptr,
                                              const std::string& speaker = {}, bool selfManaged = false) {
        (void)selfManaged; // accepted for callers; the pool manages every tracked sound
        AudioPool* p = live();
        if (!p || !play.bank())
            return nullptr;
        int index = play.index();
        return std::static_pointer_cast<PlayerT>(p->playTracked(std::make_shared<PlayerT>(), play.bank(),
                                                                index, SourceChoice::of(with), position,
                                                                pitch, loop, parent, speaker));
    }

    static tobbin::AudioSource* PlaySound(const tobbin::AssetRef<tobbin::AudioClip>& clip, SourceRef& with,
                                          const glm::vec3& position, float pitch,
                                          ReleaseTest releaseCondition, bool loop,
                                          WhenSoundStop whenSoundStop = {},
                                          tobbin::GameObject* parent = nullptr) {
        AudioPool* p = live();
        if (!p || !clip)
            return nullptr;
        return p->playWatched(p->borrow(SourceChoice::of(with)), clip, position, pitch,
                              std::move(releaseCondition), loop, std::move(whenSoundStop), parent);
    }

    static tobbin::AudioSource* PlaySoundFlowControl(ClipRef& play, SourceRef& with,
                                                     const glm::vec3& position, float pitch,
                                                     ReleaseTest releaseCondition, bool loop,
                                                     WhenSoundStop whenSoundStop = {},
                                                     tobbin::GameObject* parent = nullptr) {
        AudioPool* p = live();
        ClipBankT* clips = play.bank();
        if (!p || !clips)
            return nullptr;
        int index = play.index();
        if (!clips->contains(index))
            return nullptr;
        return p->playWatched(p->choose(*clips, SourceChoice::of(with)),
                              clips->audioClips[static_cast<std::size_t>(index)], position, pitch,
                              std::move(releaseCondition), loop, std::move(whenSoundStop), parent);
    }

    static tobbin::AudioSource* PlaySoundFlowControl(const tobbin::AssetRef<tobbin::AudioClip>& clip,
                                                     const glm::vec3& position, float pitch,
                                                     ReleaseTest releaseCondition, bool loop,
                                                     WhenSoundStop whenSoundStop = {},
                                                     tobbin::GameObject* parent = nullptr,
                                                     const std::string& audioSource = {}) {
        AudioPool* p = live();
        if (!p)
            return nullptr;
        return p->playWatched(p->borrowNamed(audioSource), clip, position, pitch, std::move(releaseCondition),
                              loop, std::move(whenSoundStop), parent);
    }

    static tobbin::AudioSource* GetAudioSource_SelfManaged(ClipRef& play, SourceRef& with) {
        AudioPool* p = live();
        if (!p)
            return nullptr;
        PooledSource s =
            play.bank() ? p->choose(*play.bank(), SourceChoice::of(with)) : p->borrow(SourceChoice::of(with));
        return s.source.get();
    }

private:
    static AudioPool* live() {
        Self* self = MonoSingleton<Self>::Instance();
        return self ? self->pool_.get() : nullptr;
    }
    std::shared_ptr<AudioPool> pool_;
};

class PooledAudioManager
    : public AudioPoolService<PooledAudioManager, AudioClipBank, AudioSourceBank, AudioPlayer> {
    TOBBIN_TYPE(PooledAudioManager, MonoSingletonBase)
};

class GlobalSoundEmmiter : public AudioPoolService<GlobalSoundEmmiter, ClipBank, SourceBank, SoundContainer> {
    TOBBIN_TYPE(GlobalSoundEmmiter, MonoSingletonBase)
};

} // namespace Quendle::Tools
