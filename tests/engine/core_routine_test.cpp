/*
 * Runs coroutines on a component and checks where in a frame each kind of wait lets them go on,
 * and what ends them. Marker and RenderMark write the phases of a frame to the shared journal, the
 * routines add their own lines, and the tests compare the resulting list. A frame seen this way is
 * Update, then routines waiting for the next frame or a condition, then LateUpdate, render, and
 * last those waiting for the end of the frame. The ownership tests count runs instead, to see that
 * a routine stops on request, with its object or by an exception.
 */
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

#include <stdexcept>
#include <utility>

namespace tobbin::testing {
namespace {

// Records Update/LateUpdate and, through a render-phase system, the end of each frame, so a routine's
// resume points can be placed relative to them.
class Marker : public Component {
    TOBBIN_TYPE(Marker, Component)
    std::function<void()> once; // runs inside the next Update
    void Update() override {
        // Written before the callback, so that lines from a routine started in it follow "Update".
        journal().push_back("Update");
        // Empties the member before the call, so the callback runs in one Update only and may set
        // a new one for the next.
        if (auto f = std::exchange(once, nullptr))
            f();
    }
    void LateUpdate() override { journal().push_back("LateUpdate"); }
};
TOBBIN_REGISTER(Marker) {}

class RenderMark : public EngineSystem {
public:
    void render() override { journal().push_back("render"); }
};

class RoutineWaits : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSystem<RenderMark>();
        host = GameObject::create("Host");
        host->addComponent<Marker>();
        // Takes the host through its first frame, whose lines are then dropped, so each test
        // begins between two ordinary frames.
        frames(1);
        journal().clear();
    }
    GameObject* host = nullptr;
};

// The argument only picks the overload; the wait itself is made in the body.
Routine noteAfter(NextFrame) {
    journal().push_back("started");
    co_await NextFrame();
    journal().push_back("resumed");
}
Routine noteAfter(EndOfFrame) {
    journal().push_back("started");
    co_await EndOfFrame();
    journal().push_back("resumed");
}

TEST_F(RoutineWaits, NextFrameResumesAfterTheNextFramesUpdates) {
    auto* m = host->getComponent<Marker>();
    // A routine runs up to its first wait inside StartRoutine, so "started" comes straight after
    // "Update". The point where NextFrame resumes is still ahead in this same frame, and the
    // routine must not take it.
    m->once = [m] { m->StartRoutine(noteAfter(NextFrame{})); };
    frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Update", "started", "LateUpdate", "render", "Update",
                                                   "resumed", "LateUpdate", "render"}));
    // Started between frames, the next frame is the one about to run.
    journal().clear();
    m->StartRoutine(noteAfter(NextFrame{}));
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"started", "Update", "resumed", "LateUpdate", "render"}));
}

TEST_F(RoutineWaits, EndOfFrameResumesAfterRenderingOfTheSameFrame) {
    host->getComponent<Marker>()->StartRoutine(noteAfter(EndOfFrame{}));
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"started", "Update", "LateUpdate", "render", "resumed"}));
}

TEST_F(RoutineWaits, ConditionIsTestedOncePerFrameAfterTheUpdates) {
    int tests = 0;
    bool open = false;
    // A coroutine made from a lambda reads the captures through the lambda object, so that object
    // must outlive the routine. Hence the named variable instead of a temporary passed to
    // StartRoutine.
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++tests;
            journal().push_back("test");
            return open;
        });
        journal().push_back("passed");
    };
    host->getComponent<Marker>()->StartRoutine(r());
    frames(2);
    open = true;
    frames(1);
    EXPECT_EQ(tests, 3);
    // The list starts with "Update", so the condition isn't tested when the routine starts. In the
    // frame where it holds, the routine goes on at once.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Update", "test", "LateUpdate", "render", "Update", "test",
                                                   "LateUpdate", "render", "Update", "test", "passed",
                                                   "LateUpdate", "render"}));
}

TEST_F(RoutineWaits, SecondsCountGameTimeAndNestedRoutinesFinishFirst) {
    double resumedAt = -1;
    auto inner = []() -> Routine {
        co_await WaitSeconds(0.5);
        journal().push_back("inner done");
    };
    auto outer = [&]() -> Routine {
        // Waiting for another routine holds this one back until that has run to its end.
        co_await inner();
        journal().push_back("outer done");
        resumedAt = Time::get().time;
    };
    engine->time().timeScale = 0.5f; // 0.5 s of game time takes 1 s
    host->getComponent<Marker>()->StartRoutine(outer());
    // At half speed a frame adds 1/120 s of game time: 50 frames make about 0.42 s, too little,
    // and 65 make about 0.54 s, enough.
    frames(50);
    EXPECT_LT(resumedAt, 0);
    frames(15);
    // SetUp has already run a frame, and a wait can end only on a frame, so the tolerance is a
    // little more than one frame at full speed.
    EXPECT_NEAR(resumedAt, 0.5 + engine->time().deltaTime, 0.02);
    // Only the order of the two endings matters here, so the lines of the frame phases are
    // removed.
    std::erase_if(journal(), [](const std::string& s) { return s.find("done") == std::string::npos; });
    EXPECT_EQ(journal(), (std::vector<std::string>{"inner done", "outer done"}));
}

TEST_F(RoutineWaits, FixedStepResumesAfterPhysicsSteps) {
    int steps = 0;
    auto r = [&]() -> Routine {
        for (;;) {
            co_await FixedStep();
            ++steps;
        }
    };
    host->getComponent<Marker>()->StartRoutine(r());
    frames(60); // one second at 0.02 s per step
    // A frame of 1/60 s is shorter than a step, so some frames have none. The remainder carried
    // between frames can shift the total by one.
    EXPECT_NEAR(steps, 50, 1);
}

using RoutineOwnership = EngineTest;

TEST_F(RoutineOwnership, EndsWithItsObjectAndCanBeStopped) {
    GameObject* g = GameObject::create("G");
    auto* m = g->addComponent<Marker>();
    int ticks = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    RoutineHandle a = m->StartRoutine(loop());
    EXPECT_EQ(ticks, 1); // ran to its first wait at once
    frames(2);
    EXPECT_EQ(ticks, 3);
    g->setActive(false);
    // Switching the object off ends the routine for good and doesn't just pause it. If a came back
    // after setActive(true), ticks would reach 7 below instead of 6.
    EXPECT_FALSE(engine->routines().isRunning(a));
    frames(2);
    EXPECT_EQ(ticks, 3);

    g->setActive(true);
    RoutineHandle b = m->StartRoutine(loop());
    RoutineHandle c = m->StartRoutine(loop());
    m->StopRoutine(b);
    frames(1);
    EXPECT_EQ(ticks, 6); // b's first run, c's first run and one more of c
    m->StopAllRoutines();
    EXPECT_FALSE(engine->routines().isRunning(c));
    m->StartRoutine(loop());
    // This last loop is never stopped by a call, so only the end of its object can bring the count
    // to 0.
    Destroy(g);
    frames(2);
    EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineOwnership, ARoutineThatDestroysItsOwnObjectEndsThere) {
    GameObject* g = GameObject::create("G");
    auto* m = g->addComponent<Marker>();
    bool after = false;
    auto selfDestroy = [&](GameObject* self) -> Routine {
        co_await NextFrame();
        // The routine is still executing when its object goes, and a running coroutine can't be
        // freed. It goes on to its next wait and is dropped there.
        DestroyImmediate(self);
        co_await NextFrame();
        after = true;
    };
    m->StartRoutine(selfDestroy(g));
    frames(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineOwnership, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    GameObject* g = GameObject::create("G");
    auto* m = g->addComponent<Marker>();
    int other = 0;
    auto failing = []() -> Routine {
        // Waits first, so that the exception is thrown while the engine runs a frame and not
        // inside StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    auto nested = [&]() -> Routine {
        co_await failing();
        // Reached only if the waiting routine survived the failure of the one it waits for; other
        // would then be over 100 instead of 3.
        other += 100;
    };
    auto fine = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++other;
        }
    };
    m->StartRoutine(nested());
    m->StartRoutine(fine());
    frames(3);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(logs.count("boom"), 1);
    // The failing routine and the one waiting for it are both gone; only the endless one is left.
    EXPECT_EQ(engine->routines().count(), 1u);
}

TEST_F(RoutineOwnership, InactiveObjectsStartNoRoutine) {
    GameObject* g = GameObject::create("G");
    auto* m = g->addComponent<Marker>();
    g->setActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // r() only makes the routine, and its body would begin inside StartRoutine. Here not even the
    // part before a first wait runs, and the handle tests as false.
    EXPECT_FALSE(m->StartRoutine(r()));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(logs.contains("inactive"));
}

} // namespace
} // namespace tobbin::testing
