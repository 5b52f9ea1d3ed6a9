// 500 animators on a four-state controller (idle, walk, run, jump), their speed changing every frame so that
// they keep crossing between states: the animation pass of one frame.

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr int kAnimators = 500;

// Calls the system's preUpdate directly and never steps the engine, so the timed loop holds just
// the parameter changes and the animation pass.
void BM_Animators(benchmark::State& state) {
    tobbin::EngineConfig cfg;
    cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
    cfg.systems = false;
    tobbin::Engine engine(cfg);
    auto& system = engine.addSystem<tobbin::AnimationSystem>(engine);
    std::vector<tobbin::Animator*> animators;
    for (int i = 0; i < kAnimators; ++i) {
        auto* g = tobbin::GameObject::create("Walker");
        auto* a = g->addComponent<tobbin::Animator>();
        a->setController(tobbin::AssetRef<tobbin::AnimatorController>("anim/test/Walker.json"));
        animators.push_back(a);
    }
    // Set by hand, because no engine step runs here to advance the time.
    engine.time().deltaTime = 1.0f / 60.0f;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kAnimators; ++i) {
            // Speed climbs from 0 to just under 4 over 240 frames, then drops back. Adding i
            // staggers the animators: in frame 1, number 119 gets 120 / 60 = 2.
            animators[static_cast<std::size_t>(i)]->setFloat("Speed",
                                                             static_cast<float>((frame + i) % 240) / 60.0f);
            // Each animator jumps once in 90 frames, which spreads the 500 to five or six triggers
            // a frame.
            if ((frame + i) % 90 == 0)
                animators[static_cast<std::size_t>(i)]->setTrigger("Jump");
        }
        system.preUpdate();
    }
    state.counters["animators"] = static_cast<double>(system.count());
}

BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
