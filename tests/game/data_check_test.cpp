// The shipped data loads without a single warning: every scene of the build list and every template.
#include "engine/core/game_object.hpp"
#include "engine/core/project.hpp"
#include "engine/core/resources.hpp"
#include "tests/support/engine_fixture.hpp"

#include <filesystem>

namespace tobbin::testing {
namespace {

// Runs shipped content in a test engine and fails on anything logged above Info level. Each pass
// starts the engine afresh and clears the log just before the load it judges, so an earlier pass
// cannot spoil a later one. After some frames faults() joins what was logged into one string, and
// comparing that with an empty string puts the messages themselves into the failure output.
class ShippedData : public EngineTest {
public:
    // The warnings and errors logged so far, one a line.
    std::string faults() const {
        std::string out;
        for (const log::Line& l : logs.lines())
            if (l.level != log::Level::Info)
                out += l.text + "\n";
        return out;
    }
};

TEST_F(ShippedData, EveryBuildListSceneLoadsAndRunsWithoutWarnings) {
    const auto scenes = engine->project().buildList();
    ASSERT_FALSE(scenes.empty());
    for (const auto& entry : scenes) {
        start();
        logs.clear();
        ASSERT_NE(engine->scenes().loadScene(entry.name), nullptr) << entry.name;
        // Half a minute of nothing is not needed: thirty frames let start-up and the first updates
        // log their complaints too, not just the load.
        frames(30);
        EXPECT_EQ(faults(), "") << "scene " << entry.name;
    }
}

TEST_F(ShippedData, EveryTemplateBuildsAndRunsWithoutWarnings) {
    const std::filesystem::path root = std::filesystem::path(TOBBIN_TEST_DATA_DIR) / "templates";
    int count = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".json")
            continue;
        // Resource names are relative to the root, without extension and with forward slashes on
        // every platform: templates/night/Clock.json becomes night/Clock.
        const std::string path = file.path().lexically_relative(root).replace_extension().generic_string();
        start();
        // An empty scene gives the template a place to run; it is loaded before the log is
        // cleared, so its own messages do not count.
        loadJson(nlohmann::json::object({{"objects", nlohmann::json::array()}}), "Templates",
                 LoadSceneMode::Single);
        logs.clear();
        GameObject* prototype = engine->resources().prototype(path);
        ASSERT_NE(prototype, nullptr) << path;
        Instantiate(*prototype)->setActive(true);
        frames(5);
        EXPECT_EQ(faults(), "") << "template " << path;
        ++count;
    }
    // Without this a folder holding no .json file would pass with nothing checked.
    EXPECT_GT(count, 0);
}

} // namespace
} // namespace tobbin::testing
