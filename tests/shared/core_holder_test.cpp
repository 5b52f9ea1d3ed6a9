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
    EXPECT_EQ(s.calls, 42); // no frame is skipped while the loop moves to the new holder
    EXPECT_EQ(tobbin::FindObjectsOfType<CoroutineHolder>().size(), 1u);
}

// Counts the copies made of it, so a test can tell whether the holder copies a step to call it.
struct CopyCounter {
    int* copies;
    explicit CopyCounter(int* c) : copies(c) {}
    CopyCounter(const CopyCounter& o) : copies(o.copies) { ++*copies; }
    CopyCounter& operator=(const CopyCounter&) = delete;
};

TEST_F(RoutineHolder, StepsAreCalledInPlace) {
    int copies = 0, calls = 0;
    CoroutineHolder::HoldPoolable(Poolable::keyed(this, 0, [counter = CopyCounter(&copies), &calls] {
        ++calls;
        return true;
    }));
    const int afterRegistering = copies;
    frames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(copies, afterRegistering);
}

// Steps that release themselves or others while the holder walks its list: every other step is still
// called exactly once per frame.
TEST_F(RoutineHolder, ReleasingDuringTheWalkNeitherSkipsNorRepeatsAStep) {
    struct Case {
        const char* what;
        int releaser; // the step (0..2) that releases on its first call
        int released; // the step it releases
        bool returns; // what the releasing step returns then
        int calls[3]; // calls of each step after three frames
    };
    const Case cases[] = {
        {"first releases itself and carries on", 0, 0, true, {1, 3, 3}},
        {"first releases itself and is done", 0, 0, false, {1, 3, 3}},
        {"middle releases itself and is done", 1, 1, false, {3, 1, 3}},
        {"middle releases the first", 1, 0, true, {1, 3, 3}},
        {"middle releases the last", 1, 2, true, {3, 3, 0}},
        {"last releases the first", 2, 0, true, {1, 3, 3}},
    };
    for (const Case& c : cases) {
        int calls[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            CoroutineHolder::HoldPoolable(Poolable::keyed(&c, k, [&c, &calls, k] {
                ++calls[k];
                if (k == c.releaser && calls[k] == 1) {
                    CoroutineHolder::ReleasePoolable(Poolable::keyed(&c, c.released, {}));
                    return c.returns;
                }
                return true;
            }));
        frames(3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(calls[k], c.calls[k]) << c.what << ", step " << k;
        EXPECT_EQ(CoroutineHolder::StepCount(), 2u) << c.what;
        for (int k = 0; k < 3; ++k)
            CoroutineHolder::ReleasePoolable(Poolable::keyed(&c, k, {}));
    }
}

} // namespace
} // namespace Quendle::testing
