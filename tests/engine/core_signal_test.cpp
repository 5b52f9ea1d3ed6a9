// Listener lists: a listener bound to an owner is dropped once the owner is destroyed and never called
// again, even when its callback still holds a raw pointer to the owner (run under AddressSanitizer).

#include "engine/core/scene.hpp"
#include "engine/core/signal.hpp"
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {
namespace {

class Signals : public EngineTest {
public:
    Probe* probe(const char* name) { return GameObject::create(name)->addComponent<Probe>(); }
};

TEST_F(Signals, ADestroyedOwnersListenerIsDroppedAndTheOthersStillRun) {
    Signal<int> signal;
    Probe* kept = probe("kept");
    Probe* doomed = probe("doomed");
    int unowned = 0;
    signal.add(*kept, [kept](int n) { kept->Hit(n); });
    signal.add(*doomed, [doomed](int n) { doomed->Hit(n); });
    signal.add([&](int n) { unowned += n; });
    signal(1);
    EXPECT_EQ(doomed->hits, 1);

    Destroy(&doomed->gameObject());
    frames(1);
    EXPECT_EQ(signal.size(), 2u) << "the destroyed owner's listener no longer counts";
    signal(2);
    EXPECT_EQ(kept->hits, 3);
    EXPECT_EQ(unowned, 3);

    // An owner destroyed by an earlier listener of the same call is not called afterwards.
    Probe* victim = probe("victim");
    signal.add(*victim, [victim](int) { DestroyImmediate(victim); });
    signal.add(*victim, [victim](int n) { victim->Hit(n); });
    signal(4);
    EXPECT_EQ(kept->hits, 7);
    EXPECT_EQ(signal.size(), 2u) << "both of the victim's listeners are gone";

    signal.removeOwner(*kept);
    signal(8);
    EXPECT_EQ(kept->hits, 7);
    EXPECT_EQ(unowned, 15);
}

// The engine's own lists work the same: a component that follows scene loads and goes with its scene.
TEST_F(Signals, ASceneListenerGoesWithItsOwnersScene) {
    loadJson({{"objects", {{{"name", "Listener"}, {"components", {{{"type", "Probe"}}}}}}}}, "First",
             LoadSceneMode::Single);
    Probe* listener = GameObject::find("Listener")->getComponent<Probe>();
    engine->scenes().sceneLoaded.add(*listener, [listener](Scene&) { listener->Hit(1); });
    int loads = 0;
    engine->scenes().sceneLoaded.add([&](Scene&) { ++loads; });
    loadJson({{"objects", nlohmann::json::array()}}, "Second", LoadSceneMode::Single);
    frames(1);
    loadJson({{"objects", nlohmann::json::array()}}, "Third", LoadSceneMode::Single);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(engine->scenes().sceneLoaded.size(), 1u);
}

} // namespace
} // namespace tobbin::testing
