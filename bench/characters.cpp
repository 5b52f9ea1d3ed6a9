// A town frame (update and physics) with the five characters and forty takeable things awake and falling,
// against the same frame with the characters' and things' controllers switched off (bodies only).

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/town/trigger_back.hpp"
#include "shared/core/managed_environment.hpp"
#include "shared/core/mono_singleton.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace {

const char* const kCharacters[] = {"Tobbin", "Ecureuil", "Lapin", "Renard", "Cochon"};
// Things that stay in the world when taken (an eaten food is gone, which would leave the run with the
// controllers fewer bodies to simulate than the run without).
const char* const kThings[] = {"Crown",    "Cowboy", "Witch",  "Rake",  "Broom",   "Shovel", "Hammer",
                               "Umbrella", "Ball",   "Guitar", "Flute", "Trumpet", "Drum",   "Triangle"};
constexpr int kKinds = static_cast<int>(std::size(kThings));
constexpr int kThingCount = 40;
constexpr int kFramesPerDrop = 90;

// Everything is lifted up again now and then, so that it keeps falling, landing and being taken.
void lift(const std::vector<tobbin::GameObject*>& all) {
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->transform().setPosition(
            {-12.0f + 0.6f * static_cast<float>(i), 2.0f + static_cast<float>(i % 3), 0});
}

void run(benchmark::State& state, bool controllers) {
    Quendle::Tools::MonoSingletonBase::quit = false;
    Quendle::Tools::ManagedEnvironment::ResetForTests();
    tobbin::EngineConfig cfg;
    cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
    tobbin::Engine engine(cfg);
    nlohmann::json objects = {
        {{"name", "Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 0, -20}},
         {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}}}}},
        {{"name", "Ground"},
         {"layer", "Grass"},
         {"position", {0, -2.8, 0}},
         {"components", {{{"type", "BoxCollider2D"}, {"size", {40, 1.6}}}}}},
        // The town's shared sources, so that the characters' sounds play as they do there.
        {{"name", "Audio"},
         {"components", {{{"type", "AudioSourceManager"}, {"Target", "sources"}}}},
         {"children",
          {{{"name", "Sources"},
            {"id", "sources"},
            {"components", {{{"type", "AudioSource"}}, {{"type", "AudioSource"}}}}}}}}};
    for (int i = 0; i < 5; ++i)
        objects.push_back({{"template", std::string("characters/") + kCharacters[i]}});
    for (int i = 0; i < kThingCount; ++i)
        objects.push_back({{"template", std::string("characters/") + kThings[i % kKinds]}});
    tobbin::Scene* scene =
        engine.scenes().loadSceneJson({{"objects", objects}}, "Bench", tobbin::LoadSceneMode::Single);
    std::vector<tobbin::GameObject*> all;
    for (auto* root : scene->roots())
        if (root->getComponent<Quendle::Tobbinvale::ObjectAttach>())
            all.push_back(root);
    // Bodies only: the controllers are off and the take-me triggers are gone (trigger callbacks reach
    // disabled components too).
    std::vector<tobbin::GameObject*> triggers;
    if (!controllers)
        for (auto* g : all)
            g->visit(true, [&](const tobbin::GameObject& o) {
                for (auto& c : o.components()) {
                    if (dynamic_cast<Quendle::Tobbinvale::CharacterAnimationManager*>(c.get()) ||
                        dynamic_cast<Quendle::Tobbinvale::ObjectAttach*>(c.get()))
                        c->setEnabled(false);
                    if (dynamic_cast<Quendle::Tobbinvale::TriggerBack*>(c.get()) ||
                        dynamic_cast<Quendle::Tobbinvale::TriggerBackFromPlayer*>(c.get()))
                        triggers.push_back(&c->gameObject());
                }
                return true;
            });
    for (auto* t : triggers)
        t->setActive(false);
    lift(all);
    engine.step(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerDrop == 0)
            lift(all);
        engine.step(1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(all.size());
}

void BM_TownWithCharacters(benchmark::State& state) {
    run(state, true);
}
void BM_BodiesOnly(benchmark::State& state) {
    run(state, false);
}

BENCHMARK(BM_TownWithCharacters)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BodiesOnly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_TownWithCharacters/min_time:2.000",
                                       "BM_BodiesOnly/min_time:2.000");
}
