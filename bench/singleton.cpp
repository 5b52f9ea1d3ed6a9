// Instance() of an existing service against a direct map look-up, in the same run.

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "shared/core/mono_singleton.hpp"

#include <typeindex>
#include <unordered_map>

namespace {

class Service : public Quendle::Tools::MonoSingleton<Service> {
    TOBBIN_TYPE(Service, Quendle::Tools::MonoSingletonBase)
    int calls = 0;
};

// Each run starts a fresh engine; the previous one's shutdown set the process-wide quit flag.
tobbin::EngineConfig bareConfig() {
    Quendle::Tools::MonoSingletonBase::quit = false;
    tobbin::EngineConfig cfg;
    cfg.systems = false;
    cfg.loadProject = false;
    return cfg;
}

void BM_Instance(benchmark::State& state) {
    tobbin::Engine engine(bareConfig());
    Service::Instance();
    for (auto _ : state) {
        Service* s = Service::Instance();
        benchmark::DoNotOptimize(++s->calls);
    }
}

void BM_MapLookup(benchmark::State& state) {
    tobbin::Engine engine(bareConfig());
    std::unordered_map<std::type_index, Service*> map;
    map[typeid(Service)] = Service::Instance();
    for (auto _ : state) {
        Service* s = map.find(std::type_index(typeid(Service)))->second;
        benchmark::DoNotOptimize(++s->calls);
    }
}

BENCHMARK(BM_Instance);
BENCHMARK(BM_MapLookup);

} // namespace

TOBBIN_REGISTER(Service) {}

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Instance", "BM_MapLookup");
}
