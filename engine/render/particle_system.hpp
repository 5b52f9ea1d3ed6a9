#pragma once
// A simple particle system: particles leave the object's position at a rate and in bursts, fly in a
// spread around the object's up direction, fall with gravity and fade from startColor to endColor over
// their lifetime. Particles live in world space; they are drawn with a sprite, or as squares without one.
// Each particle's direction is drawn within the spread, and its speed, lifetime and size vary around the
// start values by up to their spread (a fraction: 0.25 gives 75 % .. 125 %). The draws come from the
// engine's seeded random source, so a run with the same seed shows the same particles.
//
// Play, Stop, Pause and Clear act on the child particle systems too unless told otherwise. Stop ends the
// emission and lets the living particles finish. Disabling a system stops it and removes its particles;
// with playOnAwake it plays again from the start each time it is enabled.

#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

#include <vector>

namespace tobbin {

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
    static void describe(RecordBuilder<ParticleBurst>& b) {
        b.field("time", &ParticleBurst::time);
        b.field("count", &ParticleBurst::count);
    }
};

class ParticleSystem : public Renderer {
    TOBBIN_TYPE(ParticleSystem, Renderer)

    float duration = 5; // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2;
    float startSpeed = 2;
    float startSize = 0.2f;
    float startSpeedSpread = 0;
    float startLifetimeSpread = 0;
    float startSizeSpread = 0;
    Color startColor{};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0; // times 9.81 world units per second², downwards
    float emissionRate = 10;   // particles per second
    std::vector<ParticleBurst> bursts;
    float spreadAngle = 360; // degrees around the object's up direction
    int maxParticles = 1000;
    AssetRef<Sprite> sprite;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles at once.
    void Emit(int count);
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Playing, or stopped with particles still alive.
    bool isAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void dumpState(nlohmann::json& out) const override;
    Bounds bounds() const override;
    void draw(const RenderContext& ctx) override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F> void forTree(bool withChildren, F f);
    void simulate(float dt);

    State state_ = State::Stopped;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
};

} // namespace tobbin
