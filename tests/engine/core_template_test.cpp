// Templates based on other templates: overrides stack to any depth, cycles are refused.
#include "engine/core/resources.hpp"
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {
namespace {

class TemplateVariants : public EngineTest {
public:
    void SetUp() override {
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = fixtures() / "core" / "data";
        start(cfg);
    }
    static Probe* probe(const char* path) {
        GameObject* g = GameObject::find(path);
        return g ? g->getComponent<Probe>() : nullptr;
    }
};

TEST_F(TemplateVariants, OverridesStackFromTheBaseThroughEachVariantToTheInstance) {
    ASSERT_NE(engine->scenes().loadScene("scenes/Variants.json"), nullptr);
    Probe* lamp = probe("/Red");
    Probe* bulb = probe("/Red/Bulb");
    Probe* shade = probe("/Red/Bulb/Shade");
    ASSERT_TRUE(lamp && bulb && shade);
    EXPECT_EQ(lamp->label, "red lamp");                      // second variant
    EXPECT_EQ(bulb->label, "tall bulb");                     // first variant, kept by the second
    EXPECT_EQ(shade->label, "red shade");                    // added by the first, changed by the second
    EXPECT_FLOAT_EQ(bulb->transform().localPosition().y, 5); // the instance wins over the first variant
    // References made at any level point into this copy.
    EXPECT_EQ(lamp->peer.get(), bulb);
    EXPECT_EQ(bulb->target.get(), &lamp->gameObject());
    EXPECT_EQ(shade->peer.get(), bulb);
    // The base and the variants themselves are untouched.
    EXPECT_EQ(probe("/Plain/Bulb")->label, "bulb");
    EXPECT_EQ(probe("/Plain/Bulb/Shade"), nullptr);
    GameObject* tall = engine->resources().prototype("things/TallLamp");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->getComponent<Probe>()->label, "lamp");
    EXPECT_FLOAT_EQ(tall->transform().find("Bulb")->localPosition().y, 2);
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
}

TEST_F(TemplateVariants, TheInstanceThatClosesACycleIsRefusedAndTheRestLoads) {
    // LoopA is based on LoopB, whose child is an instance of LoopA.
    ASSERT_NE(engine->scenes().loadScene("scenes/Loop.json"), nullptr);
    EXPECT_NE(probe("/Keeper"), nullptr);
    ASSERT_NE(GameObject::find("/Loop"), nullptr);
    EXPECT_EQ(GameObject::find("/Loop/Inner"), nullptr);
    EXPECT_EQ(logs.count("things/LoopA -> things/LoopB -> things/LoopA"), 1) << logs.lines().front().text;
    // Loaded once: asking again reports nothing new.
    EXPECT_NE(engine->resources().prototype("things/LoopB"), nullptr);
    EXPECT_EQ(logs.count("refused"), 1);
}

} // namespace
} // namespace tobbin::testing
