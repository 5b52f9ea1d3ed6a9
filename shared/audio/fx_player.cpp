/*
 * Plays particle effects from pooled copies. FxContainer::Play hands a template, a position and a
 * follow mode to PooledFxManager::PlayFX, which fills a player, takes a copy from GetFX and starts
 * it with Hold. Updating moves the systems after the followed object and counts the lifetime down.
 * The release callback pushes the same systems onto the stack named after the template, where
 * GetFX finds them for a later play.
 */
#include "shared/audio/fx_player.hpp"

#include "engine/core/time.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Quendle::Tools {

using tobbin::GameObject;
using tobbin::ParticleSystem;

TOBBIN_REGISTER(PooledFxManager) {}

TOBBIN_REGISTER(FxController) {
    describeController(t);
}

void FxContainer::describe(tobbin::RecordBuilder<FxContainer>& b) {
    b.field<GUIDSelect>("name", &FxContainer::name);
    b.field("particles", &FxContainer::particles);
    b.field("follow", &FxContainer::follow);
    b.field("offset", &FxContainer::offset);
}

std::shared_ptr<FxPlayer> FxContainer::Play(GameObject& obj) {
    return PooledFxManager::PlayFX(particles.get(), obj.transform().position() + offset,
                                   follow != FxPlayer::FollowMode::None ? &obj : nullptr, follow);
}

// The effect counts as looping if any system loops, and otherwise lasts as long as the longest
// one: durations of 2 and 5 give 5.
void FxPlayer::Hold() {
    loop = false;
    lifetime = 0;
    GameObject* followed = toFollow.get();
    for (auto& ref : elements) {
        ParticleSystem* ps = ref.get();
        if (!ps)
            continue;
        ps->transform().setPosition(offsetPosition);
        if (followed && follows(FollowMode::Rotation))
            ps->transform().setRotation(followed->transform().rotation());
        loop = loop || ps->loop;
        lifetime = std::max(lifetime, ps->duration);
        // elements lists every system of the copy: each is restarted once, without walking its children.
        ps->Stop(false);
        ps->Clear(false);
        ps->Play(false);
    }
    // Up to here offsetPosition is a world position, which the loop above needs; now it becomes
    // the offset from the followed object. Played at x = 5 with the target at 3 it turns into 2,
    // and once the target is at 10 Updating places the systems at 12.
    if (followed && follows(FollowMode::Position))
        offsetPosition -= followed->transform().position();
    Player::Hold();
}

void FxPlayer::Updating() {
    // Once the followed object is gone the systems are no longer moved, and the lifetime still
    // runs.
    if (toFollow) {
        const tobbin::Transform& target = toFollow->transform();
        for (auto& ref : elements)
            if (ParticleSystem* ps = ref.get()) {
                if (follows(FollowMode::Position))
                    ps->transform().setPosition(target.position() + offsetPosition);
                if (follows(FollowMode::Rotation))
                    ps->transform().setRotation(target.rotation());
            }
    }
    if (!loop)
        lifetime -= tobbin::Time::get().deltaTime;
}

bool FxPlayer::ReleaseCondition() {
    bool anyLeft =
        std::any_of(elements.begin(), elements.end(), [](auto& r) { return static_cast<bool>(r); });
    return !anyLeft || (!loop && lifetime <= 0);
}

void FxPlayer::Releasing() {
    for (auto& ref : elements)
        if (ParticleSystem* ps = ref.get()) {
            // A paused system is cleared first, so no frozen particles are left behind.
            if (pause)
                ps->Clear(false);
            ps->Stop(false);
        }
}

void FxPlayer::Pausing() {
    for (auto& ref : elements)
        if (ParticleSystem* ps = ref.get())
            ps->Pause(false);
}

void FxPlayer::Resuming() {
    for (auto& ref : elements)
        if (ParticleSystem* ps = ref.get())
            ps->Play(false);
}

std::shared_ptr<FxPlayer> PooledFxManager::PlayFX(GameObject* templ, const glm::vec3& position,
                                                  GameObject* follow, FxPlayer::FollowMode mode) {
    PooledFxManager* manager = templ ? Instance() : nullptr;
    if (!manager)
        return nullptr;
    auto player = std::make_shared<FxPlayer>();
    player->fxId = templ->name();
    player->offsetPosition = position;
    player->elements = manager->GetFX(*templ);
    player->toFollow = tobbin::Ref<GameObject>(follow);
    player->mode = mode;
    // fxId keeps the template's name, so the systems can be filed even if the template is gone by
    // then. A manager that is gone takes nothing back.
    player->onRelease.emplace_back([self = tobbin::Ref<PooledFxManager>(manager)](Player& p) {
        auto& fx = static_cast<FxPlayer&>(p);
        if (PooledFxManager* m = self.get())
            m->_pool.of(fx.fxId).push_back(fx.elements);
    });
    player->Hold();
    return player;
}

PooledFxManager::Systems PooledFxManager::GetFX(GameObject& templ) {
    auto& stack = _pool.of(templ.name());
    while (!stack.empty()) {
        Systems s = std::move(stack.back());
        stack.pop_back();
        // A copy is reused only whole: with one system destroyed, the entry is dropped and the
        // search goes on.
        bool alive =
            !s.empty() && std::all_of(s.begin(), s.end(), [](auto& r) { return static_cast<bool>(r); });
        if (!alive)
            continue;
        for (auto& r : s)
            r->gameObject().setActive(true);
        return s;
    }
    GameObject* copy = tobbin::Instantiate(templ, &transform());
    copy->setName(templ.name());
    copy->setActive(true);
    ++_pool.made[templ.name()];
    Systems out;
    for (ParticleSystem* ps : copy->getComponentsInChildren<ParticleSystem>(true))
        out.emplace_back(ps);
    return out;
}

void PooledFxManager::dumpState(nlohmann::json& out) const {
    out["pools"] = _pool.sizes();
}

} // namespace Quendle::Tools
