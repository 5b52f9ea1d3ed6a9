// Touch dispatch: 10 held pointers delivered to 200 drag subscribers per frame, against the same frame with
// no subscriber (the difference is the dispatch).

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "shared/core/coroutine_holder.hpp"
#include "shared/core/mono_singleton.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <benchmark/benchmark.h>

namespace {

// Measures whole engine frames while ten fingers stay down, with the given number of OnDrag
// handlers attached. Subscribing, pressing and the first two frames happen before the timed loop,
// so the loop sees only pointers that are already held. The two benchmarks differ in nothing but
// the subscriber count.
void run(benchmark::State& state, int subscribers) {
    // The quit flag is process-wide and outlives an engine, so it is cleared before the next one
    // is built.
    Quendle::Tools::MonoSingletonBase::quit = false;
    Quendle::Tools::ManagedEnvironment::ResetForTests();
    tobbin::EngineConfig cfg;
    cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
    tobbin::Engine engine(cfg);
    auto* manager = Quendle::Tools::TouchEventManager::Instance();
    long calls = 0;
    for (int i = 0; i < subscribers; ++i)
        manager->OnDrag.add(
            *tobbin::GameObject::create("Held")->addComponent<Quendle::Tools::ActionAfterDelay>(), 1,
            [&calls](Quendle::Tools::PointerData&) { ++calls; });
    engine.step(1.0 / 60.0);
    for (int f = 0; f < 10; ++f)
        tobbin::InputSystem::instance()->state().fingerDown(f, {100.0f + 50 * f, 300});
    // Takes in the ten presses, at x = 100 to 550, outside the measurement.
    engine.step(1.0 / 60.0);
    for (auto _ : state)
        engine.step(1.0 / 60.0);
    // kAvgIterations divides the total by the iteration count; with no subscriber it stays 0.
    state.counters["handler calls per frame"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

void BM_Dispatch200(benchmark::State& state) {
    run(state, 200);
}
void BM_NoSubscriber(benchmark::State& state) {
    run(state, 0);
}

BENCHMARK(BM_Dispatch200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoSubscriber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
