/*
 * Runs small scenes through loading, activation, frames, destruction and shutdown, and compares
 * the order in which component hooks ran with an expected list. The probes' hooks leave entries
 * such as "P.Awake" in one journal shared by the whole program, so a test that compares it clears
 * it first. The parameterised cases are plain data: a starting state, an action and the journal it
 * should leave. Later tests cover handles to destroyed objects, hooks that destroy or activate
 * objects midway, lookups, reparenting and the tree version.
 */
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

#include <functional>

namespace tobbin::testing {

// A static inside a function is made on first use, so it is ready for whichever caller comes
// first. It outlives the single test, and entries stay until someone clears them.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Ties the names used in the scene data below, such as "label", to the members they set.
TOBBIN_REGISTER(Probe) {
    t.field("label", &Probe::label);
    t.field("target", &Probe::target);
    t.field("peer", &Probe::peer);
    t.op("Hit", &Probe::Hit);
}

namespace {

// Parent P with child C, each carrying one Probe.
nlohmann::json parentChild(bool parentActive = true) {
    // With parentActive false, the child keeps its own active flag and is inactive through its
    // parent alone, so activating P is enough to wake both.
    return {{"objects",
             {{{"name", "P"},
               {"active", parentActive},
               {"components", {{{"type", "Probe"}, {"label", "P"}}}},
               {"children", {{{"name", "C"}, {"components", {{{"type", "Probe"}, {"label", "C"}}}}}}}}}}};
}

// One row of the table below. act gets the running test, for stepping frames and reaching the
// engine, and the loaded scene. expected is the complete journal, including what loading wrote,
// unless act clears it.
struct LifecycleCase {
    const char* name;
    bool parentActive;
    std::function<void(EngineTest&, Scene*)> act;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class Lifecycle : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(Lifecycle, HooksRunInOrder) {
    const LifecycleCase& c = GetParam();
    // Has to come before loading, because loading an active scene already runs Awake and OnEnable.
    journal().clear();
    Scene* s = loadJson(parentChild(c.parentActive));
    c.act(*this, s);
    EXPECT_EQ(journal(), c.expected);
}

GameObject* find(const char* path) {
    return GameObject::find(path);
}

INSTANTIATE_TEST_SUITE_P(
    Core, Lifecycle,
    ::testing::Values(LifecycleCase{"Activation",
                                    true,
                                    [](EngineTest& e, Scene*) { e.frames(1); },
                                    {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.Start", "C.Start",
                                     "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}},
                      LifecycleCase{"InactiveParentRunsNothingUntilActivated",
                                    false,
                                    [](EngineTest&, Scene* s) {
                                        // The marker proves that loading an inactive parent wrote
                                        // nothing before it. No frame follows the activation, so
                                        // no Start is expected.
                                        journal().push_back("--");
                                        s->roots()[0]->setActive(true);
                                    },
                                    {"--", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}},
                      LifecycleCase{"DeactivatingTheParent",
                                    true,
                                    [](EngineTest&, Scene*) {
                                        journal().clear();
                                        find("P")->setActive(false);
                                        // Both branches have type void. The entry is added when
                                        // find returns null, which shows that an inactive object
                                        // is not found.
                                        find("/P") ? void() : journal().push_back("P hidden from find");
                                    },
                                    {"P.OnDisable", "C.OnDisable", "P hidden from find"}},
                      LifecycleCase{"DestroyWaitsForTheEndOfTheFrame",
                                    true,
                                    [](EngineTest& e, Scene*) {
                                        // A frame before clearing puts Start behind, so that it
                                        // does not appear among the entries of the final frame.
                                        e.frames(1);
                                        journal().clear();
                                        GameObject* p = find("P");
                                        // Destroy only schedules: the object can still be found
                                        // and gets one more Update and LateUpdate. After that
                                        // OnDisable runs for parent and child, and only then
                                        // OnDestroy for both.
                                        Destroy(p);
                                        journal().push_back(find("P") ? "still there" : "gone");
                                        e.frames(1);
                                        journal().push_back(find("P") ? "still there" : "gone");
                                    },
                                    {"still there", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
                                     "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy", "gone"}},
                      LifecycleCase{"SceneUnload",
                                    true,
                                    [](EngineTest& e, Scene* s) {
                                        journal().clear();
                                        // Unloading takes effect at once, without a frame in
                                        // between.
                                        e.engine->scenes().unloadScene(s);
                                    },
                                    {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
                      LifecycleCase{
                          "DisabledComponentWakesButDoesNotStart",
                          true,
                          [](EngineTest& e, Scene*) {
                              journal().clear();
                              GameObject* g = GameObject::create("D");
                              // Deactivated before the component is added, so that Awake waits
                              // until the label and the disabled state have been set. Otherwise
                              // the entry would carry the default label.
                              g->setActive(false);
                              auto* p = g->addComponent<Probe>();
                              p->label = "D";
                              p->setEnabled(false);
                              // Activating the object runs Awake even on a disabled component, but
                              // neither OnEnable nor, in the next frame, Start or Update.
                              g->setActive(true);
                              e.frames(1);
                              journal().push_back("enable");
                              p->setEnabled(true);
                              e.frames(1);
                              // The loaded P and C run in the same frames and write their own
                              // entries. Only those starting with D and the "enable" marker are
                              // kept.
                              std::erase_if(journal(), [](const std::string& s) {
                                  return s[0] != 'D' && s != "enable";
                              });
                          },
                          {"D.Awake", "enable", "D.OnEnable", "D.Start", "D.Update", "D.LateUpdate"}},
                      LifecycleCase{"ShutdownReachesEveryComponentFirst",
                                    true,
                                    [](EngineTest& e, Scene*) {
                                        journal().clear();
                                        // The quit hook reaches both components before the first
                                        // OnDisable, so a component can still find the others
                                        // enabled while it handles the quit.
                                        e.engine->shutdown();
                                    },
                                    {"P.OnApplicationQuit", "C.OnApplicationQuit", "P.OnDisable",
                                     "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

using Handles = EngineTest;

TEST_F(Handles, ReadEmptyOnceDestroyedAndNeverAliasANewObject) {
    GameObject* a = GameObject::create("A");
    auto* probe = a->addComponent<Probe>();
    Ref<GameObject> ra(a);
    Ref<Probe> rp(probe);
    DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rp);
    // assigned() stays true after the target has gone, which tells a handle that was once set from
    // one that was not.
    EXPECT_TRUE(ra.assigned());
    // New objects reuse the freed slots (and maybe the memory): the old handles stay empty.
    std::vector<GameObject*> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.push_back(GameObject::create("B"));
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(rp.get(), nullptr);
    // A handle made from one of the new objects works, so it is the old handles that are stale and
    // not the slot.
    EXPECT_EQ(Ref<GameObject>(fresh[0]).get(), fresh[0]);
}

#ifndef NDEBUG
TEST_F(Handles, DereferencingADeadOrUnsetHandleStopsWithAMessage) {
    GameObject* a = GameObject::create("A");
    Ref<Probe> rp(a->addComponent<Probe>());
    EXPECT_EQ(rp->label, "?"); // live: reads through
    DestroyImmediate(a);
    // EXPECT_DEATH runs the statement in a child process, so the test itself carries on. The two
    // messages tell a destroyed target from a handle that was not set.
    EXPECT_DEATH((void)rp->label, "after its target was destroyed");
    EXPECT_DEATH((void)*Ref<GameObject>(), "never set");
}
#endif

TEST_F(Handles, DestroyAfterADelayOfGameTime) {
    GameObject* a = GameObject::create("A");
    Ref<GameObject> r(a);
    // 0.5 s is 30 frames. After 20 the object must still be there, and after 32, or 0.53 s, it
    // must be gone.
    Destroy(a, 0.5);
    frames(20); // 0.33 s
    EXPECT_TRUE(r);
    frames(12);
    EXPECT_FALSE(r);
}

TEST_F(Handles, DestroyingAComponentKeepsItsObject) {
    GameObject* a = GameObject::create("A");
    auto* probe = a->addComponent<Probe>();
    probe->label = "X";
    frames(1);
    journal().clear();
    Destroy(probe);
    // Until the frame ends the component is still attached and still updated, which the Update and
    // LateUpdate entries below confirm.
    EXPECT_EQ(a->getComponent<Probe>(), probe);
    frames(1);
    EXPECT_EQ(a->getComponent<Probe>(), nullptr);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"X.Update", "X.LateUpdate", "X.OnDisable", "X.OnDestroy"}));
}

// Destroys its own object in the middle of that object's activation, while later components and
// children are still waiting for their Awake.
class Vanisher : public Component {
    TOBBIN_TYPE(Vanisher, Component)
    void Awake() override { DestroyImmediate(&gameObject()); }
};

// The probe listed after the Vanisher must not wake on the destroyed object, and the next root,
// "Stays", must load and update as usual.
TEST_F(Handles, AHookThatDestroysItsObjectAtOnceEndsTheActivationSafely) {
    journal().clear();
    loadJson(
        {{"objects",
          {{{"name", "Gone"},
            {"components", {{{"type", "Vanisher"}}, {{"type", "Probe"}, {"label", "after"}}}},
            {"children", {{{"name", "Child"}, {"components", {{{"type", "Probe"}, {"label", "child"}}}}}}}},
           {{"name", "Stays"}, {"components", {{{"type", "Probe"}, {"label", "stays"}}}}}}}});
    frames(1);
    EXPECT_EQ(GameObject::find("Gone"), nullptr);
    EXPECT_NE(GameObject::find("Stays"), nullptr);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "stays.Update"), journal().end());
    EXPECT_EQ(std::find(journal().begin(), journal().end(), "after.Awake"), journal().end());
}

// State kept beyond an engine (a static of the game) is made anew once for each engine that follows, even
// one allocated where the last one was.
TEST_F(Handles, StateKeptBeyondAnEngineSeesEachNewEngineOnce) {
    // changedSince takes the variable by reference and brings it up to date, so a second call with
    // no new engine in between returns false. Starting from 0, the engine that is already running
    // counts as a change.
    std::uint64_t seen = 0;
    EXPECT_TRUE(Engine::changedSince(seen));
    EXPECT_FALSE(Engine::changedSince(seen));
    start();
    EXPECT_TRUE(Engine::changedSince(seen));
    EXPECT_FALSE(Engine::changedSince(seen));
    engine.reset();
    EXPECT_TRUE(Engine::changedSince(seen)) << "no engine running is a change too";
    EXPECT_FALSE(Engine::changedSince(seen));
}

// Shows another thing when it is enabled: an activation within an activation.
class Revealer : public Component {
    TOBBIN_TYPE(Revealer, Component)
    Ref<GameObject> target;
    // An unset or destroyed target reads as empty and is skipped.
    void OnEnable() override {
        if (target)
            target->setActive(true);
    }
};
// No fields are registered, since the test sets the target from code.
TOBBIN_REGISTER(Revealer) {}

TEST_F(Handles, AHookThatShowsAnotherThingLetsTheRestOfTheActivationRun) {
    journal().clear();
    Scene* s = loadJson(parentChild(false));
    GameObject* shown = GameObject::create("S");
    // Deactivated before it gets its probe, so that nothing wakes until the Revealer shows it.
    shown->setActive(false);
    shown->addComponent<Probe>()->label = "S";
    // Added after P's own probe, so it is enabled after it. This is why the expected journal has S
    // waking between P.OnEnable and C.Awake, with C still getting its turn afterwards.
    s->roots()[0]->addComponent<Revealer>()->target = shown;
    s->roots()[0]->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"P.Awake", "P.OnEnable", "S.Awake", "S.OnEnable",
                                                   "C.Awake", "C.OnEnable"}));
}

using Lookups = EngineTest;

TEST_F(Lookups, ChildrenDepthFirstParentsUpwardAndInactiveOnRequest) {
    loadJson({{"objects",
               {{{"name", "R"},
                 {"tag", "Player"},
                 {"components", {{{"type", "Probe"}, {"label", "r"}}}},
                 {"children",
                  {{{"name", "A"},
                    {"children", {{{"name", "A1"}, {"components", {{{"type", "Probe"}, {"label", "a1"}}}}}}}},
                   {{"name", "B"},
                    {"active", false},
                    {"components", {{{"type", "Probe"}, {"label", "b"}}}}}}}}}}});
    GameObject* r = GameObject::find("R");
    auto labels = [](const std::vector<Probe*>& ps) {
        std::vector<std::string> out;
        for (auto* p : ps)
            out.push_back(p->label);
        return out;
    };
    // The search includes the starting object, hence "r" comes first. B is inactive and is left
    // out unless true is passed.
    EXPECT_EQ(labels(r->getComponentsInChildren<Probe>()), (std::vector<std::string>{"r", "a1"}));
    EXPECT_EQ(labels(r->getComponentsInChildren<Probe>(true)), (std::vector<std::string>{"r", "a1", "b"}));
    // The upward search starts at the object itself: A1 has its own probe, while A has none and
    // gets the one on R.
    EXPECT_EQ(GameObject::find("R/A/A1")->getComponentInParent<Probe>()->label, "a1");
    EXPECT_EQ(GameObject::find("A")->getComponentInParent<Probe>()->label, "r");
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 3u);
    EXPECT_EQ(GameObject::findWithTag("Player"), r);
    EXPECT_EQ(GameObject::find("B"), nullptr);
}

TEST_F(Lookups, ReparentingKeepsTheWorldPoseOrTheLocalPlacement) {
    GameObject* parent = GameObject::create("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalScale({2, 2, 1});
    GameObject* a = GameObject::create("A");
    a->transform().setPosition({12, 4, 0});
    // Passing true keeps the world position. Under a parent at x = 10 with scale 2, world x = 12
    // becomes local (12 - 10) / 2 = 1.
    a->transform().setParent(&parent->transform(), true);
    EXPECT_NEAR(a->transform().position().x, 12, 1e-5);
    EXPECT_NEAR(a->transform().localPosition().x, 1, 1e-5);
    GameObject* b = GameObject::create("B");
    b->transform().setLocalPosition({1, 1, 0});
    // Passing false keeps the local position (1, 1), so the world position becomes 10 + 1 * 2 = 12
    // and 0 + 1 * 2 = 2.
    b->transform().setParent(&parent->transform(), false);
    EXPECT_NEAR(b->transform().position().x, 12, 1e-5);
    EXPECT_NEAR(b->transform().position().y, 2, 1e-5);
    // B joined after A, and moving it to the front pushes A from index 0 to 1.
    b->transform().setAsFirstSibling();
    EXPECT_EQ(b->transform().siblingIndex(), 0);
    EXPECT_EQ(a->transform().siblingIndex(), 1);
}

TEST_F(Lookups, TheTreeVersionMovesWithEveryChangeOfAShapeAndNotWithAPoseOrAnActiveFlag) {
    GameObject* parent = GameObject::create("P");
    GameObject* a = GameObject::create("A");
    Probe* probe = a->addComponent<Probe>();
    // The order matters, because the steps run one after another on the same objects. The parent
    // goes last: by then A is its child and is destroyed with it, so neither may be used
    // afterwards.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"reparent", [&] { a->transform().setParent(&parent->transform()); }},
        {"name", [&] { a->setName("B"); }},
        {"tag", [&] { a->setTag("Player"); }},
        {"layer", [&] { a->setLayer(3); }},
        {"add component", [&] { a->addComponent<Probe>(); }},
        {"remove component", [&] { DestroyImmediate(probe); }},
        {"create", [&] { GameObject::create("C"); }},
        {"destroy", [&] { DestroyImmediate(parent); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = GameObject::treeVersion();
        change();
        // Checks only that the value differs, since one change may move the version by more than
        // one.
        EXPECT_NE(GameObject::treeVersion(), before) << what;
    }
    GameObject* b = GameObject::create("B");
    const std::uint64_t before = GameObject::treeVersion();
    b->transform().setPosition({1, 2, 0});
    b->setActive(false);
    // Setting the layer an object already has is not a change and must leave the version alone.
    b->setLayer(b->layer());
    EXPECT_EQ(GameObject::treeVersion(), before);
}

} // namespace
} // namespace tobbin::testing

namespace tobbin::testing {
namespace {
// Makes the name "Vanisher" known to the scene data that uses it as a component type; it has no
// fields to register.
TOBBIN_REGISTER(Vanisher) {}
} // namespace
} // namespace tobbin::testing
