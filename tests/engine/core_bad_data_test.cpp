// Broken, hostile and extreme data files: each fault is a logged message naming the file and the place,
// the rest of the data still loads, and nothing throws or overflows the stack.

#include "engine/core/json_file.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/engine_fixture.hpp"

#include <fstream>

namespace tobbin::testing {
namespace {

namespace fs = std::filesystem;

// A throw-away data folder with a minimal project file.
class BadData : public EngineTest {
public:
    // Does not call the base SetUp: the engine is started here with its own data folder, and
    // project.json has to be in place before that. The test name in the path keeps the tests of
    // this class in separate folders, and remove_all clears what an interrupted run left behind.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tobbin_bad_data_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        write("project.json", R"({"scenes": []})");
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = dir;
        start(cfg);
    }
    // The base class finishes first, while the data folder still exists.
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    // Binary mode keeps the bytes exactly as given, so reported lines and columns match on every
    // platform. The temporary stream closes at the end of its statement, so the file is complete
    // on return. Folders in the name must already exist.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // Both texts must occur in the same log line, which ties a message to the file it is about.
    bool logged(const std::string& a, const std::string& b) const {
        for (auto& l : logs.lines())
            if (l.text.find(a) != std::string::npos && l.text.find(b) != std::string::npos)
                return true;
        return false;
    }
    fs::path dir;
};

TEST_F(BadData, EveryReadFaultIsOneMessageNamingTheFileAndPlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"syntax", "{\n  \"a\": [1,\n  }", ":3:3: parse error"},
        {"overflow", R"({"objects": [{"position": [1e400, 0, 0]}]})", "number overflow parsing '1e400'"},
        {"beyond_float", R"({"objects": [{"rotation": 1e39}]})", "/objects/0/rotation: number out of range"},
        {"deep", std::string(100000, '[') + std::string(100000, ']'), "nested more than"},
        {"brackets_in_strings", R"({"a": ")" + std::string(2000, '[') + R"("})", ""},
        {"bad_utf8", "{\"a\": \"\xff\xfe\"}", "invalid string"},
    };
    for (const Case& c : cases) {
        // Clearing first makes sure that a match comes from this case and not from an earlier one.
        logs.clear();
        fs::path file = write(std::string(c.name) + ".json", c.text);
        auto j = readJsonFile(file);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(j.has_value()) << c.name;
            continue;
        }
        EXPECT_FALSE(j.has_value()) << c.name;
        EXPECT_TRUE(logged(file.string(), c.message)) << c.name << ": " << logs.lines().front().text;
    }
    logs.clear();
    EXPECT_FALSE(readJsonFile(dir / "scenes").has_value());
    EXPECT_TRUE(logged("scenes", "is a folder"));
    EXPECT_FALSE(readJsonFile(dir / "missing.json").has_value());
    EXPECT_TRUE(logged("missing.json", "cannot read"));
}

TEST_F(BadData, AFieldOutOfRangeIsReportedAndTheRestOfTheSceneLoads) {
    // 1e12 is beyond a 32-bit integer, and the second object has a number for a name and a
    // template that was not written. Neither may keep the objects around them from loading.
    write("scenes/Odd.json", R"({"objects": [
        {"name": "Far", "components": [{"type": "SpriteRenderer", "sortingOrder": 1e12}]},
        {"name": 5, "template": "nothing"},
        {"name": "Fine", "position": [1, 2, 3]}]})");
    ASSERT_NE(engine->scenes().loadScene("scenes/Odd.json"), nullptr);
    EXPECT_TRUE(logged("Odd.json", "/Far:SpriteRenderer.sortingOrder: number out of range"));
    EXPECT_NE(GameObject::find("/Far"), nullptr);
    ASSERT_NE(GameObject::find("/Fine"), nullptr);
    EXPECT_FLOAT_EQ(GameObject::find("/Fine")->transform().position().y, 2);
}

TEST_F(BadData, ALongChainOfTemplatesStopsWithAClearError) {
    // Eight more templates than may be nested, so the limit is reached before the chain ends by
    // itself.
    const int chain = Resources::kMaxTemplateNesting + 8;
    // Appending (rather than "T" + ...) keeps g++ 12's release-mode -Wrestrict false positive away.
    const auto name = [](int i) { return std::string("T").append(std::to_string(i)); };
    // Writes T0 with a child made from T1, T1 with a child from T2 and so on; the last has no
    // children.
    for (int i = 0; i < chain; ++i)
        write("templates/" + name(i) + ".json",
              nlohmann::json{{"name", name(i)},
                             {"children", i + 1 < chain ? nlohmann::json::array({{{"template", name(i + 1)}}})
                                                        : nlohmann::json::array()}}
                  .dump());
    write("scenes/Chain.json", R"({"objects": [{"template": "T0"}]})");
    ASSERT_NE(engine->scenes().loadScene("scenes/Chain.json"), nullptr);
    EXPECT_TRUE(logged("templates/T", "templates nested more than"));
    // The objects above the cut are kept, so the root of the chain still exists.
    EXPECT_NE(GameObject::find("/T0"), nullptr);
}

TEST_F(BadData, ObjectsNestedDeepWithinTheLimitLoadWithTheirFullPaths) {
    // Two JSON levels per object: as deep as a file may nest, bar the scene's own levels.
    const int depth = kMaxJsonDepth / 2 - 4;
    // Built from the inside out, starting with the deepest object. The unknown key sits there so
    // that its warning has to spell out the longest path.
    nlohmann::json node = {{"name", std::string("N").append(std::to_string(depth - 1))}, {"odd", 1}};
    std::string path;
    for (int i = 0; i < depth; ++i)
        path.append("/N").append(std::to_string(i));
    for (int i = depth - 2; i >= 0; --i)
        node = {{"name", std::string("N").append(std::to_string(i))},
                {"children", nlohmann::json::array({node})}};
    write("scenes/Deep.json", nlohmann::json{{"objects", {node}}}.dump());
    ASSERT_NE(engine->scenes().loadScene("scenes/Deep.json"), nullptr);
    EXPECT_NE(GameObject::find(path), nullptr);
    EXPECT_TRUE(logged(path + ": unknown object key 'odd'", "Deep.json"));
}

TEST_F(BadData, ProjectSettingsKeepASaneFixedStepAndAFrameAlwaysEnds) {
    // A step far too small, zero, negative, too large and of the wrong type: the five must fall
    // back to 0.02 s with the same message.
    for (const char* step : {"1e-10", "0", "-1", "30", "\"fast\""}) {
        logs.clear();
        write("project.json", std::string(R"({"fixedStep": )") + step + "}");
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = dir;
        // Settings take effect when an engine starts, so the rewritten file needs a new start.
        start(cfg);
        EXPECT_FLOAT_EQ(engine->time().fixedDeltaTime, 0.02f) << step;
        EXPECT_TRUE(logged("project.json", "fixedStep must be between")) << step;
    }
    // A tiny step set from code: a frame runs a bounded number of steps and drops the rest.
    engine->time().fixedDeltaTime = 1e-5f;
    // 0.1 s at a step of 0.00001 s would take 10000 steps. fixedTime shows how many really ran,
    // because each adds one step to it.
    engine->step(0.1);
    EXPECT_NEAR(engine->time().fixedTime, Engine::kMaxFixedSteps * 1e-5, 1e-6);
}

TEST_F(BadData, ASettingsFileThatIsAFolderKeepsTheDefaults) {
    // The file written by SetUp has to go first, since a folder cannot be created where a file of
    // that name stands.
    fs::remove(dir / "project.json");
    fs::create_directories(dir / "project.json");
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = dir;
    start(cfg);
    EXPECT_TRUE(logged("project.json", "is a folder"));
    EXPECT_FLOAT_EQ(engine->time().fixedDeltaTime, 0.02f);
}

TEST_F(BadData, APictureThatIsAFolderIsReportedAndLeftOut) {
    fs::create_directories(dir / "art" / "hole.svg");
    auto sprite = Sprite::loadAsset("art/hole.svg");
    // A failed load still returns a sprite, marked as a placeholder, so there is no null to handle
    // here.
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->placeholder);
    EXPECT_TRUE(logged("art/hole.svg", "a folder, not a picture"));
}

TEST_F(BadData, VectorArtIsRasterisedWithinTheSizeCapAtItsWorldSize) {
    const auto svg = [](const std::string& size) {
        return "<?xml version=\"1.0\"?>\n<!-- art -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
               "><rect width=\"100%\" height=\"100%\" fill=\"#6cc24a\"/></svg>";
    };
    struct Case {
        const char* name;
        std::string size;
        float scale;
        int width, height; // pixels expected
        glm::vec2 world;   // size in world units expected
        bool capped;
    };
    // The expected sizes are written in terms of the cap, so they follow if it changes.
    const int cap = Sprite::kMaxSide;
    // World size is the unscaled art size divided by 100: 200 by 100 pixels is 2 by 1 units at
    // scale 1 and at scale 2. An inch counts as 96 pixels, so 100in is 9600 pixels or 96 units.
    // When scaled art exceeds the cap, the longer side becomes the cap and the other keeps the
    // proportion: 3000 by 1000 at scale 2 would be 6000 by 2000 and becomes cap by cap / 3.
    const Case cases[] = {
        {"fine", R"(width="200" height="100")", 1, 200, 100, {2, 1}, false},
        {"fine_scaled", R"(width="200" height="100")", 2, 400, 200, {2, 1}, false},
        {"huge", R"(width="20000" height="20000")", 1, cap, cap, {200, 200}, true},
        {"wide_scaled", R"(width='3000' height='1000')", 2, cap, cap / 3, {30, 10}, true},
        {"inches", R"(width="100in" height="50in")", 1, cap, cap / 2, {96, 48}, true},
        {"view_box", R"(viewBox="0 0 10000 5000")", 1, cap, cap / 2, {100, 50}, true},
        {"enormous", R"(width="1e30" height="2e30")", 1, cap / 2, cap, {1e28f, 2e28f}, true},
    };
    for (const Case& c : cases) {
        logs.clear();
        write(std::string(c.name) + ".svg", svg(c.size));
        auto sprite = Sprite::load(std::string(c.name) + ".svg", c.scale);
        ASSERT_NE(sprite, nullptr);
        ASSERT_FALSE(sprite->placeholder) << c.name;
        // One pixel of slack covers the rounding of sides such as cap / 3.
        EXPECT_NEAR(sprite->pixelWidth(), c.width, 1) << c.name;
        EXPECT_NEAR(sprite->pixelHeight(), c.height, 1) << c.name;
        // The tolerance is relative because expected sizes run from 1 unit to 2e28.
        EXPECT_NEAR(sprite->size().x, c.world.x, c.world.x * 0.01f) << c.name;
        EXPECT_NEAR(sprite->size().y, c.world.y, c.world.y * 0.01f) << c.name;
        // Checked both ways: art within the cap must not log the message either.
        EXPECT_EQ(logged(c.name, "drawn at most"), c.capped) << c.name;
    }
    // Art that tells no size at all cannot be held to the cap: it is refused.
    write("no_size.svg", svg(""));
    auto sprite = Sprite::loadAsset("no_size.svg");
    EXPECT_TRUE(sprite->placeholder);
    EXPECT_TRUE(logged("no_size.svg", "no width and height or viewBox"));
}

} // namespace
} // namespace tobbin::testing
