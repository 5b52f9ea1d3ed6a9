/*
 * Checks how particle systems emit, age, pause and repeat, and how particles and lines reach the
 * screen. Time moves through frames(n), at 1/60 s a frame, so counts follow from the frames run so
 * far: 31 frames are just past half a second. system() gives each test an emitter that makes
 * nothing by itself, and the test then sets a rate, bursts or an explicit Emit(). The spread test
 * reseeds the shared random source before each burst, because its draws depend on that state.
 */
#include "engine/core/random.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "tests/engine/render_test_support.hpp"

#include <limits>

namespace tobbin::testing {
namespace {

class ParticleTest : public RenderTest {
public:
    ParticleSystem* system(const std::string& name, Transform* parent = nullptr) {
        GameObject* g = GameObject::create(name);
        if (parent)
            g->transform().setParent(parent);
        auto* p = g->addComponent<ParticleSystem>();
        // With no rate, the count comes from what a test asks for; ten seconds of life outlasts
        // the few seconds a test runs, so nothing expires unless the lifetime is shortened.
        p->emissionRate = 0;
        p->startLifetime = 10;
        return p;
    }
};

TEST_F(ParticleTest, BurstsAndRateEmitOverTheCycle) {
    ParticleSystem* p = system("bursts");
    p->duration = 1;
    p->loop = false;
    // Time and count: five at the start and three at 0.5 s. The checks fall after 1, 31 and 61
    // frames, so each comes just past a burst or the end of the one-second cycle.
    p->bursts = {{0, 5}, {0.5f, 3}};
    EXPECT_TRUE(p->isPlaying()) << "plays on awake";
    frames(1);
    EXPECT_EQ(p->particleCount(), 5);
    frames(30);
    EXPECT_EQ(p->particleCount(), 8);
    frames(30);
    EXPECT_TRUE(p->isStopped()) << "a cycle without loop ends the emission";
    EXPECT_TRUE(p->isAlive()) << "while its particles live on";
    EXPECT_EQ(p->particleCount(), 8);

    ParticleSystem* steady = system("rate");
    steady->emissionRate = 30;
    steady->startLifetime = 0.5f;
    // Two seconds are four lifetimes, long enough for births and deaths to balance at 30 × 0.5 =
    // 15.
    frames(120);
    EXPECT_NEAR(steady->particleCount(), 15, 1) << "rate × lifetime particles in the steady state";
}

TEST_F(ParticleTest, AnAbsurdRateFillsUpToTheLimitAndNoFurther) {
    // A frame's share of either rate, about 2e28 or infinity, fits no 64-bit integer, so it has to
    // be limited before it is turned into a count.
    for (float rate : {1.3e30f, std::numeric_limits<float>::infinity()}) {
        ParticleSystem* p = system("flood");
        p->maxParticles = 50;
        p->emissionRate = rate;
        frames(3);
        EXPECT_EQ(p->particleCount(), 50) << rate;
        p->emissionRate = 0;
        frames(3);
        EXPECT_EQ(p->particleCount(), 50) << "nothing owed from the flood: " << rate;
        DestroyImmediate(&p->gameObject());
    }
}

TEST_F(ParticleTest, ReEnablingPlaysOnAwakeAgainFromTheStart) {
    ParticleSystem* p = system("again");
    p->duration = 1;
    p->loop = false;
    p->bursts = {{0, 4}};
    // 70 frames are about 1.17 s, past the one-second cycle, so the system has stopped by itself
    // before it is switched off.
    frames(70);
    ASSERT_TRUE(p->isStopped());
    p->gameObject().setActive(false);
    EXPECT_EQ(p->particleCount(), 0) << "a disabled system keeps no particles";
    p->gameObject().setActive(true);
    EXPECT_TRUE(p->isPlaying());
    frames(1);
    EXPECT_EQ(p->particleCount(), 4) << "the cycle starts over with its first burst";
    nlohmann::json state;
    p->dumpState(state);
    EXPECT_EQ(state["playing"], true);
    EXPECT_EQ(state["particles"], 4);

    // Cleared before the object is switched off and on, since the switch on is what starts play.
    p->playOnAwake = false;
    p->gameObject().setActive(false);
    p->gameObject().setActive(true);
    EXPECT_TRUE(p->isStopped());
}

TEST_F(ParticleTest, LoopingCycleFiresItsBurstsAgain) {
    ParticleSystem* p = system("loop");
    p->duration = 0.5f;
    p->bursts = {{0.1f, 2}};
    // At 61 frames, about 1.02 s, the bursts at 0.1 and 0.6 s have fired and the one at 1.1 s has
    // not: 2 × 2 = 4.
    frames(61); // two cycles and a bit
    EXPECT_EQ(p->particleCount(), 4);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleTest, PauseStopAndClearReachChildren) {
    ParticleSystem* parent = system("parent");
    ParticleSystem* child = system("child", &parent->transform());
    parent->emissionRate = child->emissionRate = 60;
    // Moving particles make the bounds grow, so unchanged extents show that the pause holds them
    // still.
    parent->startSpeed = child->startSpeed = 1;
    frames(10);
    int before = child->particleCount();
    Bounds was = child->bounds();
    parent->Pause();
    frames(10);
    EXPECT_TRUE(child->isPaused());
    EXPECT_EQ(child->particleCount(), before);
    EXPECT_EQ(child->bounds().extents, was.extents) << "paused particles do not move";
    parent->Play();
    parent->Stop();
    // At 60 a second a child still emitting would gain about five particles here.
    frames(5);
    EXPECT_TRUE(child->isStopped());
    EXPECT_EQ(child->particleCount(), before) << "stopping lets the particles live";
    // The argument false keeps the call to this system; the call without it below reaches the
    // child too.
    parent->Clear(false);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), before);
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
}

// Direction, speed, lifetime and size of each particle vary within their spreads, drawn from the engine's
// seeded source: the same seed gives the same particles.
TEST_F(ParticleTest, ParticlesVaryWithinTheirSpreadsAndRepeatWithTheSeed) {
    ParticleSystem* p = system("spread");
    p->startSpeed = 2;
    p->startSpeedSpread = 0.5f;
    p->startLifetime = 1;
    p->startLifetimeSpread = 0.25f;
    p->startSize = 0.2f;
    p->startSizeSpread = 3; // at most 100 %
    p->spreadAngle = 90;
    // Reseeding makes the draws repeatable and clearing leaves just the new 200. The lambda
    // returns a copy, so a later burst does not change an earlier result.
    auto burst = [&](std::uint64_t seed) {
        Random::get().reseed(seed);
        p->Clear(false);
        p->Emit(200);
        return p->particles();
    };
    auto first = burst(7);
    ASSERT_EQ(first.size(), 200u);
    // Zero is low enough to start the maxima, as lengths, lifetimes and sizes are not negative
    // here.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {0, 0, 0};
    for (const auto& q : first) {
        float v[3] = {glm::length(q.velocity), q.lifetime, q.size};
        for (int i = 0; i < 3; ++i)
            lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
        // Straight up is 90 degrees, so a spread angle of 90 allows 45 to either side of it.
        float degrees = glm::degrees(std::atan2(q.velocity.y, q.velocity.x));
        EXPECT_GE(degrees, 45 - 1e-3f);
        EXPECT_LE(degrees, 135 + 1e-3f);
    }
    // Each range is well covered (a burst is not a ring at one speed) and never left.
    EXPECT_GE(lo[0], 1.0f);
    // A spread is a share of its start value: 2 ± 50 % gives 1 to 3, 1 ± 25 % gives 0.75 to 1.25,
    // and 0.2 with its spread held to 100 % gives 0 to 0.4.
    EXPECT_LE(hi[0], 3.0f);
    EXPECT_GT(hi[0] - lo[0], 1.6f);
    EXPECT_GE(lo[1], 0.75f);
    EXPECT_LE(hi[1], 1.25f);
    EXPECT_GT(hi[1] - lo[1], 0.4f);
    EXPECT_GE(lo[2], 0.0f);
    EXPECT_LE(hi[2], 0.4f);
    EXPECT_GT(hi[2] - lo[2], 0.3f);

    auto again = burst(7), other = burst(8);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(again[i].velocity, first[i].velocity) << i;
    EXPECT_NE(other[0].velocity, first[0].velocity);

    p->startSpeedSpread = p->startLifetimeSpread = p->startSizeSpread = 0;
    p->spreadAngle = 0;
    for (const auto& q : burst(9)) {
        ASSERT_NEAR(q.velocity.y, 2, 1e-5f) << "straight up at the start speed";
        ASSERT_EQ(q.lifetime, 1.0f);
        ASSERT_EQ(q.size, 0.2f);
    }
}

TEST_F(ParticleTest, GravityPullsParticlesDownAndTheyAreDrawn) {
    camera();
    ParticleSystem* p = system("falling");
    p->startSpeed = 0;
    p->gravityModifier = 1;
    p->startSize = 1;
    p->startColor = p->endColor = {1, 0, 0, 1};
    p->Emit(1);
    EXPECT_EQ(draw().at(640, 360), kRed);
    frames(59);
    // Half of g for one second of fall, in steps of 1/60 s.
    EXPECT_NEAR(p->bounds().center.y, -0.5f * 9.81f, 0.1f);
    EXPECT_EQ(draw().at(640, 360), kBlack);
}

TEST_F(RenderTest, LinesAreDrawnAlongTheirPoints) {
    camera();
    GameObject* g = GameObject::create("line");
    auto* line = g->addComponent<LineRenderer>();
    line->positions = {{-3, 0, 0}, {3, 0, 0}, {3, 3, 0}};
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = {0, 1, 0, 1};
    FrameImage img = draw();
    EXPECT_EQ(img.at(640, 360), kGreen);
    EXPECT_EQ(img.at(640, 360 + 14), kGreen) << "half a width is 18 pixels";
    EXPECT_EQ(img.at(640, 360 + 24), kBlack);
    // Halfway up the second segment: x = 3 is 216 pixels right of the centre and y = 1.5 is 108
    // above it.
    EXPECT_EQ(img.at(640 + 216, 360 + 108), kGreen) << "the second segment";
    EXPECT_EQ(img.at(640 - 240, 360), kBlack) << "nothing before the first point";

    g->transform().setPosition({0, -2, 0});
    line->useWorldSpace = false;
    img = draw();
    EXPECT_EQ(img.at(640, 360 - 144), kGreen) << "local points follow the object";
    EXPECT_EQ(img.at(640, 360), kBlack);
}

} // namespace
} // namespace tobbin::testing
