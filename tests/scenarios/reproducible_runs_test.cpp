// Headless runs repeat: with the same seed and clock the child's first path (menu, tap play, the town's
// start-up) ends in the same state, however fast the machine or the build; another seed changes what is
// drawn at random.

#include "engine/core/dump.hpp"
#include "engine/core/scene.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <algorithm>

namespace Quendle::testing {
namespace {

class ReproducibleRuns : public SharedTest {
public:
    // Menu, a tap on play, then on to frame 120: the town is loaded and its street still being cloned, the
    // moment most sensitive to how work is paced.
    nlohmann::json menuToTown(std::uint64_t seed) {
        tobbin::EngineConfig cfg = smallScreenConfig();
        cfg.seed = seed;
        restartAt("2026-12-24T17:00", cfg);
        EXPECT_TRUE(engine->scenes().loadScene("Menu"));
        frames(2);
        play({{1, fingerAtWorld("began", 0, -0.9f)}, {3, fingerAtWorld("ended", 0, -0.9f)}});
        frames(118);
        return tobbin::dumpEngine(*engine);
    }
    static nlohmann::json colourOf(const nlohmann::json& dump) {
        return dump["records"]["MiniGameData"]["transitionColor"];
    }
    // Objects of the scene, leaving out the things furniture was filled with at random (the seed draws
    // how many).
    static std::size_t objectsIn(const nlohmann::json& dump, const std::string& scene) {
        for (auto& s : dump["scenes"]) {
            if (s["name"] != scene)
                continue;
            std::vector<std::string> storages;
            for (auto& o : s["objects"])
                for (auto& c : o["components"])
                    if (c["type"] == "Rangement")
                        storages.push_back(o["path"].get<std::string>() + "/");
            std::size_t n = 0;
            for (auto& o : s["objects"]) {
                const std::string path = o["path"];
                n += std::none_of(storages.begin(), storages.end(),
                                  [&](const std::string& p) { return path.rfind(p, 0) == 0; });
            }
            return n;
        }
        return 0;
    }
};

TEST_F(ReproducibleRuns, SameSeedAndClockGiveTheSameDumpAnotherSeedAnotherColour) {
    const nlohmann::json first = menuToTown(3);
    const nlohmann::json again = menuToTown(3);
    EXPECT_EQ(first.dump(), again.dump()) << nlohmann::json::diff(first, again).dump(1).substr(0, 2000);
    ASSERT_GT(objectsIn(first, "Scene1"), 0u) << "the town is loaded by frame 120";
    EXPECT_EQ(first["seed"], 3);
    EXPECT_EQ(first["clock"], "2026-12-24T17:00:02");
    EXPECT_EQ(colourOf(first).size(), 4u);

    bool otherColour = false;
    for (std::uint64_t seed = 4; seed < 12 && !otherColour; ++seed) {
        const nlohmann::json other = menuToTown(seed);
        EXPECT_EQ(objectsIn(other, "Scene1"), objectsIn(first, "Scene1")) << "the seed changes no pacing";
        otherColour = colourOf(other) != colourOf(first);
    }
    EXPECT_TRUE(otherColour) << "eight other seeds all drew " << colourOf(first);
}

} // namespace
} // namespace Quendle::testing
