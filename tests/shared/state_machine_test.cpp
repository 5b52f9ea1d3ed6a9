/*
 * Drives the game state machine with components that log each state call, and compares the logs
 * and enabled flags after every change. Components register with the machine when their scene is
 * loaded, which applies the current state to them at once; later changes go through the per-state
 * lists. Further tests cover a missing database, a machine whose environment closes before its
 * components die, and the components tied to deleting a save. The fixture starts on data whose
 * default is state-b, so expected logs begin from there.
 */
#include "engine/ui/selectable.hpp"
#include "shared/state/delete_save.hpp"
#include "shared/state/game_states.hpp"
#include "shared/state/state_able.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
using namespace Tools;
using tobbin::GameObject;

// State-able components that record their state calls: Lamp is listed for A and B, Sealed for no state,
// Loose not at all.
class Lamp : public StateAble {
    TOBBIN_TYPE(Lamp, StateAble)
    std::vector<std::string> calls;
    void OnStateEnable(const std::string& oldState) override {
        // The sign tells enabling from disabling and the text is the other state, so "+state-c"
        // means enabled on coming from state-c. It is logged before the base class acts on the
        // call.
        calls.push_back("+" + oldState);
        StateAble::OnStateEnable(oldState);
    }
    void OnStateDisable(const std::string& newState) override {
        calls.push_back("-" + newState);
        StateAble::OnStateDisable(newState);
    }
};
class Sealed : public Lamp {
    TOBBIN_TYPE(Sealed, Lamp)
};
class Loose : public Lamp {
    TOBBIN_TYPE(Loose, Lamp)
};
// Counts its hooks.
class Recorder : public tobbin::Component {
    TOBBIN_TYPE(Recorder, tobbin::Component)
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};
class SpyDeleteSave : public DeleteSave {
    TOBBIN_TYPE(SpyDeleteSave, DeleteSave)
    int deletes = 0;
    // Replaces the real deletion with a count, so pressing the button in a test removes nothing.
    void Delete() override { ++deletes; }
};
// Scenes name their components by type, so each class must be registered before loadJson can
// create it.
TOBBIN_REGISTER(Lamp) {}
TOBBIN_REGISTER(Sealed) {}
TOBBIN_REGISTER(Loose) {}
TOBBIN_REGISTER(Recorder) {}
TOBBIN_REGISTER(SpyDeleteSave) {}

namespace {

class GameStateMachine : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        startIn("shared_state");
    }
    // Loads a scene holding a single object with a single T on it, and returns that component. The
    // enabled flag is the one written in the scene; registration with the machine may already have
    // changed it by the time this returns.
    template <class T> T* place(const std::string& name, bool enabled = true) {
        tobbin::Scene* scene = loadJson(
            {{"objects",
              {{{"name", name}, {"components", {{{"type", T::staticType().name}, {"enabled", enabled}}}}}}}},
            name);
        return scene->roots()[0]->getComponent<T>();
    }
    static GameStates& machine() { return *GameStates::Instance(); }
    // Dereferences the list directly, so the state must be one the machine has a list for.
    static std::size_t listed(const std::string& state) { return machine().listOf(state)->size(); }
};

TEST_F(GameStateMachine, StartsInTheDefaultStateWithOneEmptyListPerState) {
    GameStates& m = machine();
    EXPECT_EQ(m.currentState, "state-b");
    ASSERT_EQ(m.objects.size(), 3u);
    for (auto& [id, list] : m.objects)
        EXPECT_TRUE(list.empty()) << id;
    EXPECT_EQ(m.objects[0].first, "state-a");
    // The number of a state is not its position: state-a comes first in the lists, at index 0, yet
    // corresponds to 1.
    EXPECT_EQ(m.gameStateData()->EnumCorresp("state-a"), 1);
    EXPECT_EQ(m.gameStateData()->EnumCorresp("state-b"), -1);
    EXPECT_EQ(m.gameStateData()->GetNames()[2], "C");
}

TEST_F(GameStateMachine, ComponentsAreEnabledOnlyInTheStatesOfTheirClass) {
    struct Case {
        const char* what;
        Lamp* c;
        std::vector<bool> enabled; // after registration in B, then in C, A and B again
    };
    std::vector<Case> cases = {
        {"listed for A and B", place<Lamp>("Lamp"), {true, false, true, true}},
        {"listed for none", place<Sealed>("Sealed"), {false, false, false, false}},
        {"unlisted, enabled", place<Loose>("LooseOn"), {true, true, true, true}},
        {"unlisted, disabled", place<Loose>("LooseOff", false), {false, false, false, false}},
    };
    // Registered like the first Lamp, so state-a lists two until this one is destroyed. The state
    // changes below must then run without it.
    Lamp* doomed = place<Lamp>("Doomed");
    EXPECT_EQ(listed("state-a"), 2u);
    tobbin::Destroy(&doomed->gameObject());
    frames(1);

    const char* path[] = {"state-c", "state-a", "state-b"};
    // Step 0 checks what registration alone did in state-b; steps 1 to 3 first change to path[step
    // - 1]. For Lamp that gives enabled, disabled in C, enabled in A, and still enabled in B.
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            machine().ChangeState(path[step - 1]);
        for (const Case& c : cases)
            EXPECT_EQ(c.c->enabled(), c.enabled[static_cast<std::size_t>(step)])
                << c.what << ", step " << step;
    }
    // Listed in both A and B: disabled, then enabled again, each told the other state.
    EXPECT_EQ(cases[0].c->calls,
              (std::vector<std::string>{"+state-b", "-state-c", "+state-c", "-state-b", "+state-a"}));
    // Sealed is told once, on registering, with the current state as the argument. Being in no
    // list, it hears nothing of the three changes that follow.
    EXPECT_EQ(cases[1].c->calls, (std::vector<std::string>{"-state-b"}));
    // Loose gets no calls at all, so both copies keep the enabled flag their scene gave them.
    EXPECT_TRUE(cases[2].c->calls.empty());
    EXPECT_EQ(listed("state-a"), 1u); // the destroyed one is gone
    EXPECT_EQ(listed("state-c"), 0u);
}

TEST_F(GameStateMachine, AnUnknownStateIsRefusedAndTheMachineStillChanges) {
    Lamp* lamp = place<Lamp>("Lamp");
    // Drops the "+state-b" logged on registration, so an empty log afterwards shows that the
    // refused change reached no component.
    lamp->calls.clear();
    machine().ChangeState("state-z");
    EXPECT_TRUE(logs.contains("'state-z' is not a game state"));
    EXPECT_EQ(machine().currentState, "state-b");
    EXPECT_TRUE(lamp->calls.empty());
    EXPECT_TRUE(lamp->enabled());

    machine().ChangeState("state-c");
    EXPECT_EQ(machine().currentState, "state-c");
    EXPECT_FALSE(lamp->enabled());

    // A current state without a list (a default outside the table) has nothing to disable.
    machine().currentState = "stale";
    // The lamp is still disabled from state-c here, so finding it enabled afterwards shows that
    // state-a's list was processed even though the old state had none.
    machine().ChangeState("state-a");
    EXPECT_EQ(machine().currentState, "state-a");
    EXPECT_TRUE(lamp->enabled());
}

TEST_F(GameStateMachine, WithoutADatabaseRegistrationsAreIgnored) {
    startIn("shared_core");
    // Placed disabled, so that a registration which wrongly enabled it would show.
    Lamp* lamp = place<Lamp>("Lamp", false);
    EXPECT_EQ(machine().gameStateData(), nullptr);
    EXPECT_TRUE(machine().objects.empty());
    EXPECT_FALSE(lamp->enabled());
    EXPECT_TRUE(lamp->calls.empty());
}

TEST_F(GameStateMachine, TeardownDoesNotStartAnotherMachine) {
    auto& registry = ManagedEnvironment::Instance();
    registry.CreateNewEnvironment("Game");
    ASSERT_TRUE(registry.SwitchEnvironment("Game"));
    // Placing the lamp is what brings the machine into being in the "Game" environment, as the
    // next check confirms.
    place<Lamp>("Lamp");
    ASSERT_NE(registry.get<GameStates>(), nullptr);
    ASSERT_TRUE(registry.CloseEnvironment("Game", ManagedEnvironment::ROOT_NAME));
    // The lamp outlives its machine, because the environment was closed first. Its destruction
    // must not create a new machine in the root environment, so the check uses get, which can
    // report that there is none.
    engine.reset(); // destroys the lamp
    EXPECT_EQ(registry.get<GameStates>(), nullptr);
}

TEST_F(GameStateMachine, SaveHooksHideTheirObjectAndWireTheButton) {
    tobbin::Scene* scene = loadJson(
        {{"objects",
          {{{"name", "Hidden"},
            {"components", {{{"type", "Enable_GameObject_Saves"}}, {{"type", "Recorder"}}}}},
           {{"name", "Shown"},
            {"components",
             {{{"type", "Enable_GameObject_Saves"}, {"reverse", true}}, {{"type", "Recorder"}}}}},
           {{"name", "Saves"}, {"components", {{{"type", "SpyDeleteSave"}}}}},
           {{"name", "Wipe"}, {"components", {{{"type", "Button"}}, {{"type", "DeleteSaveCaller"}}}}}}}});
    frames(3);
    GameObject* hidden = scene->roots()[0];
    EXPECT_FALSE(hidden->activeSelf());
    // Zero starts, not just zero updates: the object went inactive before its other component
    // could start. The reversed one stays active and gets all three frames.
    EXPECT_EQ(hidden->getComponent<Recorder>()->starts, 0);
    EXPECT_EQ(hidden->getComponent<Recorder>()->updates, 0);
    EXPECT_EQ(GameObject::find("Shown")->getComponent<Recorder>()->updates, 3);
    EXPECT_FALSE(DeleteSave::Instance()->CanDeleteSave());

    // The press travels from the button through the DeleteSaveCaller beside it to the spy on
    // another object. A count of exactly one also rules out the button being wired twice.
    GameObject::find("Wipe")->getComponent<tobbin::Button>()->press();
    EXPECT_EQ(GameObject::find("Saves")->getComponent<SpyDeleteSave>()->deletes, 1);
}

} // namespace
} // namespace Quendle::testing
