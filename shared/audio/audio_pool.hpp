#pragma once
// The pool behind both audio pool services: idle copies of source templates, by template name, under the
// manager's object (inactive; last returned, first lent), and the speaker channels.
//
// A copy is filed and placed by its root object, wherever its audio source sits in it. Borrowing always
// activates the copy. A source returns when its player is released or its watched sound ends; returned
// after the manager is gone, it is destroyed instead. Pools grow when a stack is empty and never shrink.

#include "shared/audio/audio_banks.hpp"
#include "shared/audio/audio_player.hpp"
#include "shared/audio/pool_stacks.hpp"

#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace Quendle::Tools {

struct PooledSource {
    tobbin::Ref<tobbin::AudioSource> source;
    tobbin::Ref<tobbin::GameObject> root;
    std::string name; // the pool it belongs to
    explicit operator bool() const { return static_cast<bool>(source); }
};

using ReleaseTest = std::function<bool(tobbin::AudioSource&)>;
using WhenSoundStop = std::function<void(int clipId)>;

class AudioPool : public std::enable_shared_from_this<AudioPool> {
public:
    static constexpr const char* RESOURCE_PATH = "AudioPool";
    static constexpr const char* RESOURCE_PATH_FOLDER = "AudioPools";

    explicit AudioPool(tobbin::GameObject& owner) : owner_(&owner) {}
    ~AudioPool();

    // Loads the default template and the templates of the folder, one idle copy of each.
    void Init();

    PooledSource borrowDefault();
    PooledSource borrow(const SourceChoice& with);
    PooledSource borrowNamed(const std::string& name);
    // with when its bank is set, else the clip bank's default template, else the default one.
    PooledSource choose(AudioClipBank& clips, SourceChoice with);

    // A bank sound tracked by player (an AudioPlayer or a SoundContainer): nullptr when the clip index is
    // outside the bank. With a speaker name it takes that channel, aborting the sound that held it.
    std::shared_ptr<AudioPlayer> playTracked(std::shared_ptr<AudioPlayer> player, AudioClipBank* clips,
                                             int clipIndex, SourceChoice with, const glm::vec3& position,
                                             float pitch, bool loop, tobbin::GameObject* parent,
                                             const std::string& speaker);
    // A clip on a lent source, watched until it ends (see the class comment of the services).
    tobbin::AudioSource* playWatched(PooledSource lent, tobbin::AssetRef<tobbin::AudioClip> clip,
                                     const glm::vec3& position, float pitch, ReleaseTest releaseCondition,
                                     bool loop, WhenSoundStop whenSoundStop, tobbin::GameObject* parent);

    // The player's source back to its pool (destroyed when detached); its speaker channel is freed.
    void ReleaseSound(AudioPlayer& player);

    // The player on a speaker channel, or nullptr.
    AudioPlayer* speaker(const std::string& name) const;
    // Idle copies of a template, and copies ever made of it.
    std::size_t idle(const std::string& name) const { return pool_.idle(name); }
    std::size_t copies(const std::string& name) const { return pool_.copies(name); }
    const std::string& defaultName() const { return defaultName_; }
    void dump(nlohmann::json& out) const;

private:
    PooledSource copyOf(tobbin::GameObject& templ, const std::string& name);
    PooledSource pop(const std::string& name);
    PooledSource pop(std::vector<PooledSource>& stack);
    void place(PooledSource& lent, const glm::vec3& position, tobbin::GameObject* parent);
    void giveBack(PooledSource lent);

    tobbin::Ref<tobbin::GameObject> owner_;
    tobbin::Ref<tobbin::GameObject> defaultSource_;
    tobbin::Ref<tobbin::GameObject> bareDefault_; // made when the "AudioPool" template is missing
    std::string defaultName_ = RESOURCE_PATH;
    std::vector<PooledSource>* defaultStack_ = nullptr; // the default template's idle copies
    PoolStacks<PooledSource> pool_;
    std::map<std::string, tobbin::Ref<tobbin::GameObject>> poolSource_;
    std::map<std::string, std::shared_ptr<AudioPlayer>> speakers_;
};

} // namespace Quendle::Tools
