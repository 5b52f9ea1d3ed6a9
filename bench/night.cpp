// Switching the running town between day and night: every street block repaints its fixed and movable
// things and the house fronts take the street's light (BM_Switch), against painting the same renderers with
// one of two materials in a plain loop (BM_Plain); BM_PlainPaint paints them in a plain loop through the
// street's tinted-material cache (the painting without the walk over the things). BM_SwitchFrame switches
// once per town frame and reports the longest frame's work (the switch, update and physics) and render in its
// counters, in milliseconds.

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/environment/night_paint.hpp"
#include "game/town/block_manager.hpp"
#include "game/town/open_house.hpp"
#include "shared/core/managed_environment.hpp"
#include "shared/core/mono_singleton.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

namespace {

using Quendle::Tobbinvale::GSeason;

constexpr double kFrame = 1.0 / 60.0;

// The town of the game, its street built.
struct Town {
    Town() : engine(config()) {
        engine.scenes().loadScene("Scene1");
        auto* manager = tobbin::FindObjectOfType<Quendle::Tobbinvale::BlockManager>();
        for (int frame = 0; frame < 600 && !(manager && manager->ready()); ++frame) {
            engine.step(kFrame);
            manager = tobbin::FindObjectOfType<Quendle::Tobbinvale::BlockManager>();
        }
        if (!manager || !manager->ready() || manager->mInstances.size() != 12)
            std::fprintf(stderr, "night bench: the town's street did not build its 12 blocks\n");
        for (int i = 0; i < 30; ++i)
            engine.step(kFrame);
    }
    static tobbin::EngineConfig config() {
        Quendle::Tools::MonoSingletonBase::quit = false;
        Quendle::Tools::ManagedEnvironment::ResetForTests();
        tobbin::EngineConfig cfg;
        cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
        return cfg;
    }
    // Every renderer a switch paints: those under the blocks' registered things and under the fronts.
    std::vector<tobbin::Renderer*> painted() {
        std::set<tobbin::Renderer*> all;
        const auto add = [&](tobbin::GameObject* root) {
            if (root)
                for (auto* r : root->getComponentsInChildren<tobbin::Renderer>(true))
                    all.insert(r);
        };
        for (auto& block : GSeason::Instance().blocksNightManager) {
            if (!block)
                continue;
            for (auto& o : block->OutsideObjects)
                add(o.get());
            for (auto& o : block->TmpOutsideObjects)
                add(o.get());
        }
        for (auto* house : tobbin::FindObjectsOfType<Quendle::Tobbinvale::OpenHouse>(true))
            add(house->front.get());
        return {all.begin(), all.end()};
    }
    tobbin::Engine engine;
};

void BM_Switch(benchmark::State& state) {
    Town town;
    GSeason& season = GSeason::Instance();
    season.pReserve = {}; // the sky is set at once: only the street's repaint is measured
    season.SetIsNight(true);
    season.SetIsNight(false); // the caches are warm
    for (auto _ : state)
        season.SetIsNight(!season.IsNight());
    state.counters["renderers"] = static_cast<double>(town.painted().size());
    state.counters["blocks"] = static_cast<double>(season.blocksNightManager.size());
}

void BM_Plain(benchmark::State& state) {
    Town town;
    const std::vector<tobbin::Renderer*> renderers = town.painted();
    auto day = std::make_shared<tobbin::Material>(), night = std::make_shared<tobbin::Material>();
    day->setColor("_Color", {1, 1, 1, 1});
    night->setColor("_Color", GSeason::Instance().LightOutsideByNight);
    bool isNight = false;
    for (auto _ : state) {
        isNight = !isNight;
        const auto& m = isNight ? night : day;
        for (auto* r : renderers)
            r->setSharedMaterial(m);
    }
    state.counters["renderers"] = static_cast<double>(renderers.size());
}

void BM_PlainPaint(benchmark::State& state) {
    Town town;
    const std::vector<tobbin::Renderer*> renderers = town.painted();
    const GSeason& season = GSeason::Instance();
    bool isNight = false;
    for (auto _ : state) {
        isNight = !isNight;
        const tobbin::Color c = isNight ? season.LightOutsideByNight : season.LightByDay;
        for (auto* r : renderers)
            Quendle::Tobbinvale::TintCache::blocks().paint(
                *r, Quendle::Tobbinvale::paintKind(r->gameObject()), c);
    }
}

void BM_SwitchFrame(benchmark::State& state) {
    Town town;
    GSeason& season = GSeason::Instance();
    season.SetIsNight(true);
    season.SetIsNight(false);
    double worst = 0, worstRender = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        season.SetIsNight(!season.IsNight());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        town.engine.step(kFrame);
        const tobbin::FrameTimings& t = town.engine.lastFrameTimings();
        worst = std::max(worst, ms + t.input + t.physics + t.update);
        worstRender = std::max(worstRender, t.render);
    }
    state.counters["max_frame_work_ms"] = worst;
    state.counters["max_render_ms"] = worstRender;
}

BENCHMARK(BM_Switch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Switch", "BM_Plain");
}
