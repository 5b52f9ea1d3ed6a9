#pragma once
// Pooled particle effects. PooledFxManager keeps idle copies of effect templates (by template name; an
// idle copy stays where it last played while its particles die out) and lends them to FxPlayers. A player
// moves every system of its copy to the spawn position, restarts them and lives for the longest system
// duration (a looping effect until it is aborted); it can follow an object's position (keeping its offset)
// and rotation. A followed object that is destroyed is no longer followed: the effect stays and finishes.
// At release the systems stop emitting (a paused effect is cleared) and the copy returns to the pool.

#include "engine/render/particle_system.hpp"
#include "shared/audio/controller.hpp"
#include "shared/audio/pool_stacks.hpp"
#include "shared/core/mono_singleton.hpp"

#include <glm/vec3.hpp>
#include <map>

namespace Quendle::Tools {

class FxPlayer : public Player {
public:
    enum class FollowMode { None = 0, Position = 1, Rotation = 2, All = 3 };

    std::vector<tobbin::Ref<tobbin::ParticleSystem>> elements;
    std::string fxId;
    tobbin::Ref<tobbin::GameObject> toFollow;
    FollowMode mode = FollowMode::None;
    bool loop = false;
    glm::vec3 offsetPosition{0}; // the spawn position, then the offset from the followed object

    float Lifetime() const override { return loop ? -1.0f : lifetime; }
    void Hold() override;
    void Pausing() override;
    void Resuming() override;
    bool ReleaseCondition() override;
    void Releasing() override;
    void Updating() override;

private:
    bool follows(FollowMode bit) const { return (static_cast<int>(mode) & static_cast<int>(bit)) != 0; }
};

class PooledFxManager : public MonoSingleton<PooledFxManager> {
    TOBBIN_TYPE(PooledFxManager, MonoSingletonBase)
    using Systems = std::vector<tobbin::Ref<tobbin::ParticleSystem>>;

    // None when the template is missing.
    static std::shared_ptr<FxPlayer> PlayFX(tobbin::GameObject* templ, const glm::vec3& position,
                                            tobbin::GameObject* follow = nullptr,
                                            FxPlayer::FollowMode mode = FxPlayer::FollowMode::None);
    // The systems of an idle or a new copy of the template, activated.
    Systems GetFX(tobbin::GameObject& templ);
    std::size_t idle(const std::string& name) const { return _pool.idle(name); }
    std::size_t copies(const std::string& name) const { return _pool.copies(name); }
    void dumpState(nlohmann::json& out) const override;

private:
    PoolStacks<Systems> _pool;
};

struct FxContainer : Container {
    tobbin::Ref<tobbin::GameObject> particles; // the effect template
    FxPlayer::FollowMode follow = FxPlayer::FollowMode::None;
    glm::vec3 offset{0};

    std::shared_ptr<FxPlayer> Play(tobbin::GameObject& obj);
    static void describe(tobbin::RecordBuilder<FxContainer>& b);
};

class FxController : public ControllerOf<FxContainer, FxPlayer> {
    TOBBIN_TYPE(FxController, Controller)
    using ControllerOf::Abort;
    using ControllerOf::Pause;
    using ControllerOf::Play;
    using ControllerOf::Resume;
};

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::FxPlayer::FollowMode, {"None", Quendle::Tools::FxPlayer::FollowMode::None},
            {"Position", Quendle::Tools::FxPlayer::FollowMode::Position},
            {"Rotation", Quendle::Tools::FxPlayer::FollowMode::Rotation},
            {"All", Quendle::Tools::FxPlayer::FollowMode::All})
