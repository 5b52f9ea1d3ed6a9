#include "shared/core/coroutine_holder.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <stdexcept>

namespace Quendle::testing {
using namespace Tools;
using Poolable = CoroutineHolder::Poolable;

namespace {

class Stepper {
public:
    int calls = 0;
    int stopAt = -1; // returns false on this call
    bool throws = false;
    bool Step() {
        ++calls;
        if (throws)
            throw std::runtime_error("step failed");
        return calls != stopAt;
    }
};

using RoutineHolder = SharedTest;

TEST_F(RoutineHolder, AStepRegisteredTwiceIsReleasedOnce) {
    Stepper s;
    CoroutineHolder::HoldPoolable(Poolable::of(&s, &Stepper::Step));
    CoroutineHolder::HoldPoolable(Poolable::of(&s, &Stepper::Step));
    EXPECT_EQ(CoroutineHolder::StepCount(), 1u);
    EXPECT_TRUE(CoroutineHolder::ReleasePoolable(Poolable::of(&s, &Stepper::Step)));
    EXPECT_FALSE(CoroutineHolder::ReleasePoolable(Poolable::of(&s, &Stepper::Step)));
    frames(3);
    EXPECT_EQ(s.calls, 0);
}

TEST_F(RoutineHolder, StepsRunEachFrameUntilTheyAreDoneAndErrorsDropOnlyTheFaultyStep) {
    Stepper done, failing, after;
    done.stopAt = 3;
    failing.throws = true;
    CoroutineHolder::HoldPoolable(Poolable::of(&done, &Stepper::Step));
    CoroutineHolder::HoldPoolable(Poolable::of(&failing, &Stepper::Step));
    CoroutineHolder::HoldPoolable(Poolable::of(&after, &Stepper::Step));
    frames(6);
    EXPECT_EQ(done.calls, 3);
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(after.calls, 6);
    EXPECT_EQ(logs.count("Coroutine Catcher :\nstep failed"), 1);
    EXPECT_NE(tobbin::GameObject::find("[SINGLETON]CoroutineHolder"), nullptr);
    EXPECT_TRUE(tobbin::GameObject::find("[SINGLETON]CoroutineHolder")->scene()->isPersistent());
}

TEST_F(RoutineHolder, DelayedActionsDieWithTheirObject) {
    loadJson(
        {{"objects",
          {{{"name", "Later"},
            {"components",
             {{{"type", "ActionAfterDelay"},
               {"delay", 2},
               {"ActionToDoAfterDelay", {{{"target", "Target"}, {"op", "SetActive"}, {"arg", false}}}}}}}},
           {{"name", "Target"}}}}});
    auto* later = tobbin::GameObject::find("Later");
    later->getComponent<ActionAfterDelay>()->Action();
    frames(60);
    later->setActive(false);
    frames(120);
    EXPECT_NE(tobbin::GameObject::find("Target"), nullptr);
    later->setActive(true);
    later->getComponent<ActionAfterDelay>()->Action();
    frames(125);
    EXPECT_EQ(tobbin::GameObject::find("Target"), nullptr);
}

TEST_F(RoutineHolder, ClosingTheHoldersEnvironmentLetsRunningRoutinesFinishAndMovesTheLoop) {
    auto& registry = ManagedEnvironment::Instance();
    registry.SwitchEnvironment(registry.CreateNewEnvironment("Level"));
    Stepper s;
    CoroutineHolder::HoldPoolable(Poolable::of(&s, &Stepper::Step));
    bool finished = false;
    CoroutineHolder::HoldCoroutine([](bool* flag) -> tobbin::Routine {
        co_await tobbin::WaitSeconds(0.5);
        *flag = true;
    }(&finished));
    frames(2);
    EXPECT_EQ(s.calls, 2);
    registry.CloseEnvironment("Level", ManagedEnvironment::ROOT_NAME);
    EXPECT_FALSE(CoroutineHolder::IsRunning());
    frames(40);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(CoroutineHolder::IsRunning());
    EXPECT_GE(s.calls, 40);
    EXPECT_EQ(tobbin::FindObjectsOfType<CoroutineHolder>().size(), 1u);
}

} // namespace
} // namespace Quendle::testing
