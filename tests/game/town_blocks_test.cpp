#include "engine/render/camera.hpp"
#include "game/flow/scroller2.hpp"
#include "game/town/block_manager.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <optional>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::BlockManager;
using Tobbinvale::EventBlock;

// Blocks 6 units wide (template blocks/Six) under a camera of half width 6.4.
class Street : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        startIn("town");
    }
    // aspect 0: the screen's; with a scroller on the manager, as in the town.
    void build(nlohmann::json blocs, nlohmann::json events = nlohmann::json::array(), float aspect = 0,
               bool scroller = false) {
        nlohmann::json components = {
            {{"type", "BlockManager"}, {"BlocOwner", "street"}, {"Blocs", blocs}, {"eventBlocs", events}}};
        if (scroller)
            components.push_back({{"type", "Scroller2"}});
        loadJson({{"objects",
                   {{{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}, {"aspect", aspect}}}}},
                    {{"name", "Street"}, {"id", "street"}},
                    {{"name", "Manager"}, {"components", components}}}}});
        // Start-up cloning is spread over frames by its budget: step until it is done, within reason.
        for (int frame = 0; frame < 60 && !manager().ready(); ++frame)
            frames(1);
        ASSERT_TRUE(manager().ready());
    }
    static nlohmann::json blocks(int n, const char* name = "blocks/Six") {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"template", name}});
        return list;
    }
    BlockManager& manager() { return *GameObject::find("Manager")->getComponent<BlockManager>(); }
    GameObject& clone(int i) { return *manager().mInstances[static_cast<std::size_t>(i)]; }
    float centre(int i) { return clone(i).transform().position().x; }
    bool enabled(int i) { return manager().mInstancesSpawner[static_cast<std::size_t>(i)]->isEnable(); }
    std::vector<int> enabledBlocks() {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(manager().mInstances.size()); ++i)
            if (enabled(i))
                out.push_back(i);
        return out;
    }
    // Moves the camera and lets the manager see it once the throttle allows.
    void cameraTo(float x) {
        tobbin::Camera::main()->transform().setPosition({x, 0, -10});
        frames(7);
        manager().UpdateBlocks(false);
    }
};

TEST_F(Street, StartUpLaysTheRingOutAroundBlockZeroAndKeepsOnlyTheWindowEnabled) {
    build(blocks(8));
    // Left to right: 6, 7, 0, 1, …, 5.
    const float expected[] = {0, 6, 12, 18, 24, 30, -12, -6};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(centre(i), expected[i]) << "block " << i;
        EXPECT_EQ(manager().mInstancesSpawner[static_cast<std::size_t>(i)]->id, i);
        EXPECT_EQ(clone(i).parent()->name(), "Street");
    }
    EXPECT_EQ(manager().index, 0);
    EXPECT_EQ(enabledBlocks(), (std::vector<int>{0, 1, 7}));
    // A disabled block keeps its root; only its heavy scenery goes.
    EXPECT_TRUE(clone(3).activeInHierarchy());
    EXPECT_FALSE(clone(3).transform().find("Heavy")->gameObject().activeSelf());
    EXPECT_TRUE(clone(1).transform().find("Heavy")->gameObject().activeSelf());
}

// The enabled blocks cover the whole view right after start-up and in every frame of a pan at the
// scroller's top speed, whatever the screen's shape.
TEST_F(Street, TheStreetCoversTheViewAtEveryAspectRatio) {
    struct Case {
        const char* what;
        float aspect;
    };
    const Case cases[] = {{"4:3", 4.0f / 3},   {"16:9", 16.0f / 9}, {"2:1", 2},         {"19.5:9", 19.5f / 9},
                          {"24:9", 24.0f / 9}, {"5:1", 5},          {"9:16", 9.0f / 16}};
    for (const Case& c : cases) {
        startIn("town");
        build(blocks(12), nlohmann::json::array(), c.aspect, true);
        auto& scroller = *GameObject::find("Manager")->getComponent<Tobbinvale::Scroller2>();
        const float half = 3.6f * c.aspect;
        auto uncovered = [&]() -> std::optional<float> {
            const float cam = tobbin::Camera::main()->transform().position().x;
            for (float x = cam - half; x <= cam + half; x += 0.25f) {
                bool covered = false;
                for (auto& s : manager().mInstancesSpawner)
                    covered = covered ||
                              (s->isEnable() && s->leftEdge() <= x + 1e-3f && x <= s->rightEdge() + 1e-3f);
                if (!covered)
                    return x;
            }
            return std::nullopt;
        };
        auto gap = uncovered();
        EXPECT_FALSE(gap) << c.what << ": nothing at x " << gap.value_or(0) << " after start-up";
        for (int frame = 0; frame < 600 && !gap; ++frame) {
            scroller.my_t = frame < 200 ? 20.0f : -20.0f; // right, then back left past the start
            frames(1);
            if ((gap = uncovered()))
                ADD_FAILURE() << c.what << ": nothing at x " << *gap << " in frame " << frame;
        }
    }
}

TEST_F(Street, PanningRightPastTheMisplacedBlockLaysOutTheNextThree) {
    build(blocks(8));
    for (float x = 0.5f; x <= 26.5f; x += 0.5f)
        cameraTo(x);
    // Block 5 was the last on the right; 6, 7 and 0 still stood at the far left.
    EXPECT_FLOAT_EQ(centre(6), 36);
    EXPECT_FLOAT_EQ(centre(7), 42);
    EXPECT_FLOAT_EQ(centre(0), 48);
    // They were laid out when the window (the half width and the camera's lead) first met block 6; the
    // camera has since left 7 and 0 behind the window again.
    EXPECT_EQ(enabledBlocks(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(manager().index, 4);
    // And the ring goes on: further right, block 1 follows block 0.
    for (float x = 27; x <= 45; x += 0.5f)
        cameraTo(x);
    EXPECT_FLOAT_EQ(centre(1), 54);
    EXPECT_TRUE(enabled(1));
}

TEST_F(Street, PanningLeftBringsTheLastBlocksBackInOrder) {
    build(blocks(8));
    for (float x = -0.5f; x >= -30; x -= 0.5f)
        cameraTo(x);
    // 6 at -12 is followed on the left by 5, 4, 3.
    EXPECT_FLOAT_EQ(centre(5), -18);
    EXPECT_FLOAT_EQ(centre(4), -24);
    EXPECT_FLOAT_EQ(centre(3), -30);
    EXPECT_TRUE(enabled(4));
    EXPECT_FALSE(enabled(0));
}

TEST_F(Street, SmallMovesAddUpAcrossThrottlePeriods) {
    build(blocks(8));
    cameraTo(-2.5f); // the window now reaches block 6
    const float left = manager().lastIndexMin;
    tobbin::Camera::main()->transform().setPosition({-2.65f, 0, -10});
    manager().UpdateBlocks(false); // within 0.1 s of the last update: ignored
    cameraTo(-2.65f);              // 0.15: too small, the stored position stays
    EXPECT_FLOAT_EQ(manager().lastCameraPosition.x, -2.5f);
    cameraTo(-2.8f); // 0.3 in all
    EXPECT_FLOAT_EQ(manager().lastCameraPosition.x, -2.8f);
    EXPECT_EQ(manager().lastIndexMin, left);
}

// After a jump the nearest block is searched anew; the last block of the ring is among the candidates.
TEST_F(Street, TheJumpSearchConsidersEveryBlock) {
    build(blocks(8));
    cameraTo(-2.5f); // window changes; block 0 stays nearest
    cameraTo(-3.5f); // same window: nothing re-sorts the blocks
    cameraTo(-3.8f); // block 0 is now 3.5 from the last camera position, block 7 only 2.5
    EXPECT_EQ(manager().index, 7);
}

TEST_F(Street, EventBlocksOfTheDayAndUnusableTemplates) {
    nlohmann::json blocs = blocks(7);
    blocs.push_back({{"template", "blocks/Markerless"}});
    blocs.push_back(nullptr);
    nlohmann::json events = {{{"prefab", {{"template", "blocks/Festive"}}},
                              {"position", 1},
                              {"dayBegin", 1},
                              {"monthBegin", 1},
                              {"dayEnd", 31},
                              {"monthEnd", 12}},
                             {{"prefab", {{"template", "blocks/Festive"}}},
                              {"position", 0},
                              {"dayBegin", 20},
                              {"monthBegin", 12},
                              {"dayEnd", 5},
                              {"monthEnd", 1}}};
    build(blocs, events);
    ASSERT_EQ(manager().Blocs.size(), 8u);
    EXPECT_EQ(clone(1).name(), "Festive(Clone)");
    EXPECT_EQ(logs.count("leaving it out of the street"), 2);
    // The 4-unit festive block sits between two 6-unit ones.
    EXPECT_FLOAT_EQ(centre(1), 5);
    EXPECT_FLOAT_EQ(centre(2), 10);
}

TEST_F(Street, TheClockDecidesWhetherTheFestiveBlockIsBuilt) {
    struct Case {
        tobbin::DateTime clock;
        bool festive;
    };
    const Case cases[] = {{{2026, 12, 24, 18, 0, 0}, true},
                          {{2026, 7, 14, 12, 0, 0}, false},
                          {{2026, 11, 30, 23, 59, 59}, false},
                          {{2027, 12, 1, 0, 0, 0}, true}};
    for (const Case& c : cases) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.dataDir = fixtures() / "town" / "data";
        cfg.clockStart = c.clock;
        restart(cfg);
        build(blocks(6), {{{"prefab", {{"template", "blocks/Festive"}}},
                           {"position", 2},
                           {"dayBegin", 1},
                           {"monthBegin", 12},
                           {"dayEnd", 31},
                           {"monthEnd", 12}}});
        ASSERT_EQ(manager().Blocs.size(), c.festive ? 7u : 6u) << c.clock.toString();
        EXPECT_EQ(clone(2).name(), c.festive ? "Festive(Clone)" : "Six(Clone)") << c.clock.toString();
    }
}

TEST(EventBlockDates, PeriodsAreInclusiveAndNeverWrapTheNewYear) {
    struct Case {
        int dayBegin, monthBegin, dayEnd, monthEnd;
        int day, month;
        bool inserted;
    };
    const Case cases[] = {
        {20, 12, 5, 1, 25, 12, false}, {20, 12, 5, 1, 2, 1, false}, // end key 1.05 < begin key 12.20
        {1, 12, 31, 12, 1, 12, true},  {1, 12, 31, 12, 31, 12, true}, {1, 12, 31, 12, 30, 11, false},
        {1, 12, 31, 12, 1, 1, false},  {1, 3, 15, 4, 15, 4, true},    {1, 3, 15, 4, 16, 4, false},
    };
    for (const Case& c : cases) {
        EventBlock e;
        e.dayBegin = c.dayBegin;
        e.monthBegin = c.monthBegin;
        e.dayEnd = c.dayEnd;
        e.monthEnd = c.monthEnd;
        EXPECT_EQ(e.Matches(EventBlock::DateKey(c.month, c.day)), c.inserted)
            << c.day << "/" << c.month << " in " << c.dayBegin << "/" << c.monthBegin << "–" << c.dayEnd
            << "/" << c.monthEnd;
    }
    EXPECT_FLOAT_EQ(EventBlock::DateKey(12, 3), 12.03f);
}

TEST_F(Street, TwoEventBlocksAtOnePositionEndUpLaterFirst) {
    auto* holder = GameObject::create("Holder");
    holder->setActive(false); // the manager does not start: only the insertion is exercised
    auto* m = holder->addComponent<BlockManager>();
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B");
    GameObject* early = GameObject::create("Early");
    GameObject* late = GameObject::create("Late");
    m->Blocs = {a, b};
    EventBlock e;
    e.position = 1;
    e.dayBegin = 1;
    e.monthBegin = 12;
    e.dayEnd = 31;
    e.monthEnd = 12;
    e.prefab = early;
    m->eventBlocs.push_back(e);
    e.prefab = late;
    m->eventBlocs.push_back(e);
    m->InsertEventBlocks(EventBlock::DateKey(12, 24));
    std::vector<std::string> names;
    for (auto& r : m->Blocs)
        names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Late", "Early", "B"}));
}

} // namespace
} // namespace Quendle::testing
