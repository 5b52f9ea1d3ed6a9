/*
 * Moves a list of particles forward once per frame and draws what is left of it. Update passes the
 * frame's time step to simulate, which ages and moves the living particles, removes the expired
 * ones and, while playing, advances the cycle clock and calls Emit for due bursts and the steady
 * rate. Play, Stop, Pause and Clear touch no more than the state, the clock and the list, so they
 * take effect in the next step. bounds and draw read the same list.
 */
#include "engine/render/particle_system.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(ParticleSystem) {
    t.field("duration", &ParticleSystem::duration);
    t.field("loop", &ParticleSystem::loop);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startSpeedSpread", &ParticleSystem::startSpeedSpread);
    t.field("startLifetimeSpread", &ParticleSystem::startLifetimeSpread);
    t.field("startSizeSpread", &ParticleSystem::startSizeSpread);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("bursts", &ParticleSystem::bursts);
    t.field("spreadAngle", &ParticleSystem::spreadAngle);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("sprite", &ParticleSystem::sprite);
}

template <class F> void ParticleSystem::forTree(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
        f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        // Only a start from Stopped rewinds the clock and drops the owed fraction; a paused system
        // resumes where it was, and one already playing is left as it is.
        if (p.state_ == State::Stopped) {
            p.time_ = 0;
            p.emitDebt_ = 0;
        }
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) { p.state_ = State::Stopped; });
}

void ParticleSystem::Pause(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        // A stopped system must stay stopped: as Paused, its last particles would hang in the air
        // and the next Play would resume instead of starting over.
        if (p.state_ == State::Playing)
            p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // Stopped rather than Paused, so that the next Play begins at time 0.
    state_ = State::Stopped;
    particles_.clear();
}

void ParticleSystem::dumpState(nlohmann::json& out) const {
    out["playing"] = isPlaying();
    if (isPaused())
        out["paused"] = true;
    out["particles"] = particleCount();
    out["time"] = time_;
}

namespace {

// value varied by up to spread (a fraction, at most 100 %) either way.
float varied(Random& random, float value, float spread) {
    // Value 2 with spread 0.25 gives 1.5 to 2.5. With no spread no number is drawn, so setting a
    // spread shifts the random sequence for whatever draws after it.
    float s = std::clamp(spread, 0.0f, 1.0f);
    return s > 0 ? value * random.uniform(1 - s, 1 + s) : value;
}

} // namespace

void ParticleSystem::Emit(int count) {
    Random& random = Random::get();
    glm::vec3 origin = transform().position();
    glm::vec3 up = transform().up();
    float base = std::atan2(up.y, up.x);
    // Half the spread lies on either side of up: 90 gives 45 degrees each way, 360 the full
    // circle, and 0 sends every particle straight along up.
    float half = glm::radians(std::clamp(spreadAngle, 0.0f, 360.0f)) / 2;
    // What does not fit under maxParticles is dropped, not kept for later; a negative count emits
    // nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float a = half > 0 ? base + random.uniform(-half, half) : base;
        float speed = varied(random, startSpeed, startSpeedSpread);
        glm::vec3 v{std::cos(a) * speed, std::sin(a) * speed, 0};
        // The lower limit on the lifetime keeps age / lifetime in draw from dividing by zero.
        particles_.push_back({origin, v, 0,
                              std::max(1e-3f, varied(random, startLifetime, startLifetimeSpread)),
                              std::max(0.0f, varied(random, startSize, startSizeSpread))});
    }
}

void ParticleSystem::Update() {
    simulate(Time::get().deltaTime);
}

void ParticleSystem::simulate(float dt) {
    if (state_ == State::Paused || dt <= 0)
        return;
    const glm::vec3 gravity{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts in this step's
        // movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing before emitting frees room under maxParticles for this step's new particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (state_ != State::Playing)
        return;
    // A burst fires when its time lies in [before, time_), so steps that meet at a burst's time
    // fire it once: a step from 0.5 to 0.52 takes one at 0.5 and leaves one at 0.52 to the next.
    float before = time_;
    time_ += dt;
    for (const ParticleBurst& b : bursts)
        if (b.time >= before && b.time < time_)
            Emit(b.count);
    // Never more owed than the system can hold (a huge or infinite rate fills it, and stays a number).
    emitDebt_ = std::min(emitDebt_ + std::max(0.0f, emissionRate) * dt,
                         static_cast<float>(std::max(maxParticles, 0)));
    // Only whole particles are emitted and the fraction is carried on: at rate 10 and steps of
    // 0.016 s the debt grows by 0.16, reaches 1.12 in the seventh step, emits one and keeps 0.12.
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (time_ >= duration) {
        if (!loop) {
            state_ = State::Stopped;
            return;
        }
        // The next cycle starts where this one ended; its early bursts are due now.
        time_ -= std::max(duration, 1e-3f);
        // With duration 5, a clock at 5.01 wraps to 0.01. A burst at 0 has to fire here, because
        // the next step's window begins at 0.01.
        for (const ParticleBurst& b : bursts)
            if (b.time < time_)
                Emit(b.count);
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return {transform().position(), glm::vec3(0)};
    Bounds b = Bounds::fromMinMax(particles_.front().position, particles_.front().position);
    float size = 0;
    for (const Particle& p : particles_) {
        b.encapsulate(p.position);
        size = std::max(size, p.size);
    }
    // Positions are particle centres, so the box grows by the largest size, which is more than the
    // half size draw needs on each side.
    b.extents += glm::vec3(size, size, 0);
    return b;
}

void ParticleSystem::draw(const RenderContext& ctx) {
    Sprite* s = sprite.get();
    SDL_Texture* tex = s && s->texture ? s->texture->on(ctx.renderer) : nullptr;
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    Color tint = materialTint();
    SDL_SetRenderDrawBlendMode(ctx.sdl, SDL_BLENDMODE_BLEND);
    for (const Particle& p : particles_) {
        Color c = Color::lerp(startColor, endColor, p.age / p.lifetime) * tint;
        glm::vec2 at = ctx.toPixels(p.position);
        float px = p.size * ctx.pixelsPerUnit;
        SDL_FRect dst{at.x - px / 2, at.y - px / 2, px, px};
        if (tex) {
            // SDL keeps these factors on the texture, so both are set anew for each particle.
            SDL_SetTextureColorMod(tex, ch(c.r), ch(c.g), ch(c.b));
            SDL_SetTextureAlphaMod(tex, ch(c.a));
            SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
        } else {
            SDL_SetRenderDrawColor(ctx.sdl, ch(c.r), ch(c.g), ch(c.b), ch(c.a));
            SDL_RenderFillRectF(ctx.sdl, &dst);
        }
    }
}

} // namespace tobbin
