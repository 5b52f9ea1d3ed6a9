// The things that move by themselves in the town (birds, the bus, the kite, the butterfly) go round their
// loops without a visible jump where a loop closes.

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "game/characters/path_1.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace Quendle::testing {
namespace {

using Tobbinvale::Path_1;
using TownMovers = SharedTest;

glm::vec3 placeOf(const Path_1& p) {
    return (p.objectToMove ? *p.objectToMove : p.gameObject()).transform().position();
}

TEST_F(TownMovers, EveryLoopingMoverOfTheTownClosesItsLoopWithoutAJump) {
    restartAt("2026-07-14T12:00", smallScreenConfig()); // by day: the birds sleep at night
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    frames(120);
    std::vector<Path_1*> movers;
    for (Path_1* p : tobbin::FindObjectsOfType<Path_1>())
        if (p->run && p->loop)
            movers.push_back(p);
    ASSERT_GE(movers.size(), 5u) << "two birds, the bus, the kite and the butterfly";
    for (Path_1* p : movers)
        p->currentPercent = static_cast<float>(p->segmentCount()) - 0.02f; // just before the loop closes
    frames(1);
    std::vector<glm::vec3> last;
    for (Path_1* p : movers)
        last.push_back(placeOf(*p));
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Path_1& p = *movers[i];
            const glm::vec3 at = placeOf(p);
            // A step along a curved segment is longer than its share of the chord, but never by this much.
            EXPECT_LE(glm::distance(at, last[i]), 3 * std::abs(p.v) / 60 + 0.01f)
                << p.gameObject().path() << " in frame " << frame;
            last[i] = at;
        }
    }
    for (Path_1* p : movers)
        EXPECT_LT(p->currentPercent, static_cast<float>(p->segmentCount()) - 0.5f)
            << p->gameObject().path() << " went round";
}

} // namespace
} // namespace Quendle::testing
