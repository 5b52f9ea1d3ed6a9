// Update dispatched to 10,000 components by the frame loop, against a plain loop of 10,000 virtual calls.

#include "bench/support/ratio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

#include <memory>
#include <vector>

namespace {

constexpr int kCount = 10000;
int g_sink = 0;

class Ticker : public tobbin::Component {
    TOBBIN_TYPE(Ticker, tobbin::Component)
    int ticks = 0;
    void Update() override { g_sink += ++ticks; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
    int ticks = 0;
    void Update() override { g_sink += ++ticks; }
};
// A second kind the compiler cannot rule out, so the loop makes real virtual calls (with a single known
// type it inlines the body and there is no call left to compare with).
struct OtherTicker : PlainBase {
    int ticks = 0;
    void Update() override { g_sink -= ++ticks; }
};
volatile bool g_other = false;

void BM_Engine(benchmark::State& state) {
    tobbin::EngineConfig cfg;
    cfg.systems = false;
    cfg.loadProject = false;
    tobbin::Engine engine(cfg);
    for (int i = 0; i < kCount; ++i)
        tobbin::GameObject::create("T")->addComponent<Ticker>();
    engine.step(1.0 / 60.0); // Start runs once
    for (auto _ : state)
        engine.step(1.0 / 60.0);
    benchmark::DoNotOptimize(g_sink);
}

void BM_Plain(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i)
        objects.push_back(g_other ? std::unique_ptr<PlainBase>(std::make_unique<OtherTicker>())
                                  : std::unique_ptr<PlainBase>(std::make_unique<PlainTicker>()));
    for (auto _ : state)
        for (auto& o : objects)
            o->Update();
    benchmark::DoNotOptimize(g_sink);
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain)->Unit(benchmark::kMicrosecond);

} // namespace

TOBBIN_REGISTER(Ticker) {}

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Engine", "BM_Plain");
}
