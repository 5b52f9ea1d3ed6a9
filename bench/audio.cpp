// Starting a one-shot through the audio pool (borrow, play, watch, return) against starting the same clip on
// an audio source made beforehand; and the frame of the town with 20 pooled sounds alive.
// ratio: pooled one-shot / plain source.

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "shared/audio/pool_service.hpp"
#include "shared/core/coroutine_holder.hpp"

#include <nlohmann/json.hpp>

namespace {
using namespace Quendle::Tools;

// Each run starts a fresh engine: the previous one's shutdown set the process-wide quit flag and left the
// routine holder's state behind.
tobbin::EngineConfig config() {
    MonoSingletonBase::quit = false;
    ManagedEnvironment::ResetForTests();
    CoroutineHolder::ResetForTests();
    tobbin::EngineConfig cfg;
    cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
    return cfg;
}

DataEnum<AudioClipBank> pop() {
    DataEnum<AudioClipBank> r;
    r.Item =
        tobbin::Ref<AudioClipBank>(tobbin::Engine::current().resources().load<AudioClipBank>("Audio/Town"));
    r.Trigger = "pop";
    return r;
}

void BM_PooledOneShot(benchmark::State& state) {
    tobbin::Engine engine(config());
    engine.scenes().loadSceneJson(
        {{"objects", {{{"name", "Audio"}, {"components", {{{"type", "PooledAudioManager"}}}}}}}}, "Bench");
    auto clip = pop();
    DataEnum<AudioSourceBank> with;
    // As in a running town, one sound has played over a few frames first: the routine holder's loop runs
    // and the pooled copy has started (the measured loop steps no frames).
    PooledAudioManager::PlaySound(clip, with, glm::vec3(0), 1, false);
    engine.run(30, 1.0 / 60.0);
    for (auto _ : state) {
        auto player = PooledAudioManager::PlaySound(clip, with, glm::vec3(0), 1, false);
        player->Abort();
        player->Step(); // released: the source is stopped and back in the pool
        CoroutineHolder::ReleasePoolable(CoroutineHolder::Poolable::keyed(player.get(), 0, {}));
        benchmark::DoNotOptimize(player);
    }
}

void BM_PlainSource(benchmark::State& state) {
    tobbin::Engine engine(config());
    engine.scenes().loadSceneJson(
        {{"objects", {{{"name", "Speaker"}, {"components", {{{"type", "AudioSource"}}}}}}}}, "Bench");
    auto* source = tobbin::GameObject::find("Speaker")->getComponent<tobbin::AudioSource>();
    auto clip = pop();
    for (auto _ : state) {
        source->clip = clip.bank()->audioClips[static_cast<std::size_t>(clip.index())];
        source->pitch = 1;
        source->loop = false;
        source->play();
        source->stop();
        benchmark::DoNotOptimize(source);
    }
}

void BM_TownFrameWith20Sounds(benchmark::State& state) {
    tobbin::Engine engine(config());
    engine.scenes().loadScene("Scene1");
    engine.run(90, 1.0 / 60.0);
    auto clip = pop();
    DataEnum<AudioSourceBank> with;
    std::vector<std::shared_ptr<AudioPlayer>> alive;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        alive.push_back(PooledAudioManager::PlaySound(clip, with, glm::vec3(0), 1, true));
    for (auto _ : state)
        engine.step(1.0 / 60.0);
}

BENCHMARK(BM_PooledOneShot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TownFrameWith20Sounds)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_PooledOneShot", "BM_PlainSource");
}
