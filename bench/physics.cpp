// 200 boxes falling onto a ground and settling, 600 fixed steps: through the engine's physics layer (bodies
// following transforms, transforms following bodies, contact tracking and callbacks) against the same
// bodies in a bare b2World.

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_system.hpp"

#include <box2d/box2d.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

// Builds the same pile of boxes twice, once as scene JSON for the engine and once directly in
// Box2D, and times 600 steps of each. Both sides take their start positions, box size and step
// length from the shared constants and startOf. Each iteration starts from a fresh world, with
// setup and teardown untimed, because a settled pile would cost less to step.
constexpr int kBodies = 200;
constexpr int kSteps = 600;
constexpr float kStep = 0.02f;
constexpr float kHalf = 0.25f;

// Columns of boxes above a wide ground, the same for both runs.
b2Vec2 startOf(int i) {
    // Twenty columns by ten rows: box 0 starts at (-11, 1) and box 199 at (9.9, 10.9). The 1.1
    // spacing leaves 0.6 between boxes 0.5 wide, so none overlap at the start.
    return {-11.0f + 1.1f * static_cast<float>(i % 20), 1.0f + 1.1f * static_cast<float>(i / 20)};
}

nlohmann::json sceneJson() {
    auto objects = nlohmann::json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5f, 0}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {60, 1}}}}}});
    for (int i = 0; i < kBodies; ++i) {
        b2Vec2 p = startOf(i);
        objects.push_back({{"name", "Box"},
                           {"position", {p.x, p.y, 0}},
                           {"components",
                            {{{"type", "Rigidbody2D"}, {"angularDrag", 0}},
                             {{"type", "BoxCollider2D"}, {"size", {2 * kHalf, 2 * kHalf}}}}}});
    }
    return {{"objects", objects}};
}

void BM_Engine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tobbin::EngineConfig cfg;
        cfg.systems = false; // physics alone, without the other subsystems of the frame
        cfg.loadProject = false;
        auto engine = std::make_unique<tobbin::Engine>(cfg);
        engine->addSystem<tobbin::PhysicsSystem>(*engine);
        // The frame length passed to step equals the fixed step, so 600 frames cover the same 12
        // seconds as the bare world's 600 steps.
        engine->time().fixedDeltaTime = kStep;
        engine->scenes().loadSceneJson(sceneJson(), "Boxes");
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            engine->step(kStep);
        state.PauseTiming();
        // Left to the end of the scope, the engine's destructor would run with the timer on.
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_Box2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef groundDef;
        groundDef.position.Set(0, -0.5f);
        b2PolygonShape groundShape;
        // SetAsBox takes half extents, so this is the 60 by 1 ground of the JSON, its top at y =
        // 0.
        groundShape.SetAsBox(30, 0.5f);
        world->CreateBody(&groundDef)->CreateFixture(&groundShape, 0);
        b2PolygonShape box;
        box.SetAsBox(kHalf, kHalf);
        b2FixtureDef fd;
        fd.shape = &box;
        // The area is 0.5 × 0.5 = 0.25, so the density comes to 4.
        fd.density = 1 / (4 * kHalf * kHalf); // mass 1, as the engine's bodies
        fd.friction = 0.4f;
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = startOf(i);
            world->CreateBody(&def)->CreateFixture(&fd);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            world->Step(kStep, 8, 3);
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// The ratio divides times expressed in each benchmark's own unit, so both must keep the same one.
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box2D)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Engine", "BM_Box2D");
}
