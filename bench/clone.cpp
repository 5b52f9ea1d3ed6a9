// Instantiate of a 200-object template with 600 components, and the load of a 2,000-object scene.

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

namespace {

// Times two ways of producing objects that carry Part: cloning a loaded tree, and loading a flat
// scene from JSON. Both run on an engine without systems or project, prepare their JSON before the
// timed loop, and remove what they made while the timer is paused, so that creation alone is
// measured.
class Part : public tobbin::Component {
    TOBBIN_TYPE(Part, tobbin::Component)
    float weight = 1;
    std::string label = "part";
    glm::vec2 offset{0};
    tobbin::Ref<tobbin::GameObject> link;
};

tobbin::EngineConfig bareConfig() {
    tobbin::EngineConfig cfg;
    cfg.systems = false;
    cfg.loadProject = false;
    return cfg;
}

// 200 objects in a tree of depth 3, three components each, links pointing inside the tree.
nlohmann::json treeNode(int& budget, int depth) {
    nlohmann::json n = {{"name", fmt::format("N{}", budget)}, {"position", {1, 2, 0}}};
    n["components"] = nlohmann::json::array();
    for (int c = 0; c < 3; ++c)
        n["components"].push_back({{"type", "Part"}, {"weight", c}, {"link", "Root"}});
    --budget;
    if (depth < 3) {
        n["children"] = nlohmann::json::array();
        // The budget is shared by reference across the whole recursion. Six children per node over
        // four levels would make 259 nodes, so the budget ends the tree: the root's first four
        // children take 43 nodes each, the fifth gets the remaining 27, and there is no sixth.
        for (int i = 0; i < 6 && budget > 0; ++i)
            n["children"].push_back(treeNode(budget, depth + 1));
    }
    return n;
}

void BM_Instantiate200(benchmark::State& state) {
    tobbin::Engine engine(bareConfig());
    int budget = 200;
    nlohmann::json root = treeNode(budget, 0);
    // The links name "Root", so this must replace the "N200" from treeNode before the scene is
    // loaded.
    root["name"] = "Root";
    root["active"] = false;
    tobbin::Scene* s = engine.scenes().loadSceneJson({{"objects", {root}}}, "Bench");
    tobbin::GameObject* proto = s->roots().front();
    for (auto _ : state) {
        tobbin::GameObject* copy = tobbin::Instantiate(*proto);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy on each pass keeps clones from piling up as the iterations go on.
        state.PauseTiming();
        tobbin::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}

void BM_LoadScene2000(benchmark::State& state) {
    tobbin::Engine engine(bareConfig());
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    for (int i = 0; i < 2000; ++i)
        scene["objects"].push_back({{"name", fmt::format("O{}", i)},
                                    {"position", {i, 0, 0}},
                                    {"components", {{{"type", "Part"}, {"weight", i}, {"label", "x"}}}}});
    for (auto _ : state) {
        tobbin::Scene* s = engine.scenes().loadSceneJson(scene, "Big");
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        engine.scenes().unloadScene(s);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

} // namespace

// These strings are the keys used in the JSON above; neither scene sets offset.
TOBBIN_REGISTER(Part) {
    t.field("weight", &Part::weight);
    t.field("label", &Part::label);
    t.field("offset", &Part::offset);
    t.field("link", &Part::link);
}

BENCHMARK_MAIN();
