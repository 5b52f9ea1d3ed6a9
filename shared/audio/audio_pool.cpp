/*
 * Lends copies of audio source templates and takes them back. A play chooses a source, reuses the
 * newest idle copy of that name or instantiates one, then sets its clip, pitch, loop and place. A
 * tracked sound comes back through its player's release and ReleaseSound, a watched one through a
 * polled closure; unless the copy is destroyed instead, both end in giveBack, which files it by
 * the name it was lent under. Init has to run first, since it sets the default template and its
 * stack.
 */
#include "shared/audio/audio_pool.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/time.hpp"
#include "shared/core/coroutine_holder.hpp"

#include <nlohmann/json.hpp>

namespace Quendle::Tools {

using tobbin::AudioSource;
using tobbin::GameObject;

// The bare template was created detached and is held by this pool, so it is destroyed here, but
// only while the engine still exists.
AudioPool::~AudioPool() {
    if (GameObject* bare = bareDefault_.get(); bare && tobbin::Engine::exists())
        tobbin::DestroyImmediate(bare);
}

void AudioPool::Init() {
    AudioClipBank::PreloadAll();
    tobbin::Resources& res = tobbin::Engine::current().resources();
    GameObject* def = res.hasTemplate(RESOURCE_PATH) ? res.prototype(RESOURCE_PATH) : nullptr;
    if (!def || !def->getComponentInChildren<AudioSource>(true)) {
        tobbin::log::warnOnce("audio-pool-template", "No \"AudioPool\" template with an audio source: pooled "
                                                     "sounds use a bare audio source");
        GameObject* bare = GameObject::createDetached(RESOURCE_PATH);
        bare->addComponent<AudioSource>();
        bareDefault_ = tobbin::Ref<GameObject>(bare);
        def = bare;
    }
    defaultSource_ = tobbin::Ref<GameObject>(def);
    // Name and stack are set before the first giveBack, which uses them to pick the stack. The
    // stored pointer relies on pool_ keeping this stack at its address while other names are
    // added.
    defaultName_ = def->name();
    defaultStack_ = &pool_.of(defaultName_);
    giveBack(copyOf(*def, defaultName_));
    for (GameObject* t : res.prototypesIn(RESOURCE_PATH_FOLDER)) {
        const std::string& name = t->name();
        if (!t->getComponentInChildren<AudioSource>(true))
            continue;
        // Idle copies are filed by name alone, so two templates of one name would share a stack
        // and be lent for each other.
        if (name == defaultName_ || poolSource_.count(name)) {
            tobbin::log::warnf("Audio pool template {} is named like another one; it is left out", name);
            continue;
        }
        poolSource_[name] = tobbin::Ref<GameObject>(t);
        giveBack(copyOf(*t, name));
    }
}

PooledSource AudioPool::copyOf(GameObject& templ, const std::string& name) {
    if (!owner_)
        return {};
    GameObject* copy = tobbin::Instantiate(templ, &owner_->transform());
    copy->setName(name);
    copy->setActive(true);
    ++pool_.made[name];
    return {tobbin::Ref<AudioSource>(copy->getComponentInChildren<AudioSource>(true)),
            tobbin::Ref<GameObject>(copy), name};
}

PooledSource AudioPool::pop(const std::string& name) {
    auto it = pool_.stacks.find(name);
    return it == pool_.stacks.end() ? PooledSource{} : pop(it->second);
}

PooledSource AudioPool::pop(std::vector<PooledSource>& stack) {
    // A copy may have been destroyed while idle, so dead entries are discarded until a live one
    // turns up; an empty result tells the caller to make a copy.
    while (!stack.empty()) {
        PooledSource s = std::move(stack.back());
        stack.pop_back();
        if (s.source && s.root) {
            s.root->setActive(true);
            return s;
        }
    }
    return {};
}

PooledSource AudioPool::borrowDefault() {
    if (PooledSource s = defaultStack_ ? pop(*defaultStack_) : PooledSource{})
        return s;
    return defaultSource_ ? copyOf(*defaultSource_, defaultName_) : PooledSource{};
}

PooledSource AudioPool::borrow(const SourceChoice& with) {
    if (!with.bank)
        return borrowDefault();
    // The name is tried before the template is fetched, so the bank is only asked when no idle
    // copy is left.
    if (PooledSource s = pop(with.name))
        return s;
    GameObject* templ = with.bank->at(with.index);
    if (!templ) {
        tobbin::log::warnOnce("audio-template:" + with.bank->assetPath() + ":" + std::to_string(with.index),
                              [&] {
                                  return with.bank->assetPath() + ": no source template at index " +
                                         std::to_string(with.index) + "; the sound is not played";
                              });
        return {};
    }
    pool_.of(templ->name());
    return copyOf(*templ, templ->name());
}

// Only templates that Init took from the folder are known here; another name, or one whose
// template is gone, gets the default source.
PooledSource AudioPool::borrowNamed(const std::string& name) {
    auto it = poolSource_.find(name);
    if (it == poolSource_.end() || !it->second)
        return borrowDefault();
    if (PooledSource s = pop(name))
        return s;
    return copyOf(*it->second, name);
}

PooledSource AudioPool::choose(AudioClipBank& clips, SourceChoice with) {
    if (!with.bank)
        with = SourceChoice::of(clips.defaultPrefab);
    return borrow(with);
}

void AudioPool::place(PooledSource& lent, const glm::vec3& position, GameObject* parent) {
    tobbin::Transform& t = lent.root->transform();
    if (parent) {
        t.setParent(&parent->transform(), false);
        t.setLocalPosition(position);
    } else {
        t.setParent(owner_ ? &owner_->transform() : nullptr, false);
        if (t.position() != position) // a copy often plays again where it played last
            t.setPosition(position);
    }
}

void AudioPool::giveBack(PooledSource lent) {
    if (!lent.source || !lent.root)
        return;
    if (!owner_) {
        tobbin::Destroy(lent.root.get());
        return;
    }
    lent.root->setActive(false);
    lent.root->transform().setParent(&owner_->transform(), false);
    auto& stack = defaultStack_ && lent.name == defaultName_ ? *defaultStack_ : pool_.of(lent.name);
    stack.push_back(std::move(lent));
}

std::shared_ptr<AudioPlayer> AudioPool::playTracked(std::shared_ptr<AudioPlayer> player, AudioClipBank* clips,
                                                    int clipIndex, SourceChoice with,
                                                    const glm::vec3& position, float pitch, bool loop,
                                                    GameObject* parent, const std::string& speaker) {
    if (!clips)
        return nullptr;
    // Checked before a source is borrowed, so a bad index cannot strand an active copy outside its
    // stack.
    if (!clips->contains(clipIndex)) {
        tobbin::log::warnOnce("audio-clip:" + clips->assetPath() + ":" + std::to_string(clipIndex), [&] {
            return clips->assetPath() + ": no clip at index " + std::to_string(clipIndex) +
                   "; the sound is not played";
        });
        return nullptr;
    }
    PooledSource lent = choose(*clips, std::move(with));
    if (!lent)
        return nullptr;
    AudioSource& s = *lent.source;
    s.clip = clips->audioClips[static_cast<std::size_t>(clipIndex)];
    s.pitch = pitch;
    s.loop = loop;
    place(lent, position, parent);
    player->elements = lent.source;
    player->root = lent.root;
    player->audioId = lent.name;
    player->loop = loop;
    player->pool = weak_from_this();
    if (!speaker.empty()) {
        // The former holder is aborted before the channel is reassigned. The reference stays valid
        // meanwhile, because ReleaseSound resets map entries and does not erase them.
        auto& channel = speakers_[speaker];
        if (channel && !channel->IsReleased())
            channel->Abort();
        channel = player;
        player->onSpeaker = true;
    }
    // The player's loop flag is already set, so this does nothing for a looping sound. Without a
    // clip the lifetime is 0, which meets a one-shot's release condition at the first check.
    player->SetLifetime(s.clip ? s.clip->length() : 0.0f);
    s.play();
    player->Hold();
    return player;
}

// Starts a sound that has no player: a closure holds the lent source and is polled until the sound
// ends. A loop without a release condition ends only when its source is gone. With no clip nothing
// plays, the remaining time is 0, and a one-shot ends at its first poll with clip id 0.
AudioSource* AudioPool::playWatched(PooledSource lent, tobbin::AssetRef<tobbin::AudioClip> clip,
                                    const glm::vec3& position, float pitch, ReleaseTest releaseCondition,
                                    bool loop, WhenSoundStop whenSoundStop, GameObject* parent) {
    if (!lent)
        return nullptr;
    AudioSource& s = *lent.source;
    s.clip = std::move(clip);
    s.pitch = pitch;
    s.loop = loop;
    place(lent, position, parent);
    tobbin::AudioClip* c = s.clip.get();
    if (c)
        s.play();
    struct Watch {
        PooledSource lent;
        float remaining;
        bool loop;
        ReleaseTest condition;
        WhenSoundStop whenSoundStop;
        int clipId;
    };
    auto w = std::make_shared<Watch>(Watch{lent, c ? c->length() : 0.0f, loop, std::move(releaseCondition),
                                           std::move(whenSoundStop), c ? c->id() : 0});
    std::weak_ptr<AudioPool> self = weak_from_this();
    // A one-shot with a release condition ends on the condition or at the clip's end, whichever is first.
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::keyed(w.get(), 1, [w, self] {
        AudioSource* src = w->lent.source.get();
        // The source was destroyed elsewhere: there is nothing to return, and whenSoundStop is not
        // called.
        if (!src)
            return false;
        bool done = w->condition && w->condition(*src);
        if (!w->loop) {
            // A 1 s clip polled every 0.25 s ends on the fourth poll, whatever its pitch.
            w->remaining -= tobbin::Time::get().deltaTime;
            done = done || w->remaining <= 0;
        }
        if (!done)
            return true;
        // The copy goes back before the callback runs, so a sound started from the callback can
        // reuse it. When the pool is gone the copy is destroyed and the callback is skipped.
        if (auto pool = self.lock()) {
            pool->giveBack(w->lent);
            if (w->whenSoundStop)
                w->whenSoundStop(w->clipId);
        } else if (GameObject* root = w->lent.root.get()) {
            tobbin::Destroy(root);
        }
        return false;
    }));
    return &s;
}

void AudioPool::ReleaseSound(AudioPlayer& player) {
    // The pointer is compared because the channel may already belong to a newer sound, which must
    // keep it. The name stays in the map with an empty player.
    if (player.onSpeaker)
        for (auto& entry : speakers_)
            if (entry.second.get() == &player)
                entry.second.reset();
    if (player.detached) {
        if (GameObject* root = player.root.get())
            tobbin::Destroy(root);
        return;
    }
    giveBack({player.elements, player.root, player.audioId});
}

AudioPlayer* AudioPool::speaker(const std::string& name) const {
    auto it = speakers_.find(name);
    return it == speakers_.end() ? nullptr : it->second.get();
}

// A channel whose player or source is gone is listed with an empty path.
void AudioPool::dump(nlohmann::json& out) const {
    out["pools"] = pool_.sizes();
    nlohmann::json channels = nlohmann::json::object();
    for (auto& [name, p] : speakers_)
        channels[name] = p && p->elements ? p->elements->gameObject().path() : std::string();
    out["speakers"] = std::move(channels);
}

} // namespace Quendle::Tools
