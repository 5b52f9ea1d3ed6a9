/*
 * Drives all held steps from one loop routine that walks a shared queue once per frame.
 * HoldPoolable queues a step and starts the loop on the singleton when none runs; BaseCoroutine
 * calls each step and drops those that return false. The queue and the loop's state are static, so
 * they survive the component hosting them: on closing, the host stops its loop, and its later
 * Update starts it on the next holder.
 */
#include "shared/core/coroutine_holder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <algorithm>

namespace Quendle::Tools {

std::deque<CoroutineHolder::Poolable> CoroutineHolder::enumerators;
bool CoroutineHolder::walking = false;
std::uint64_t CoroutineHolder::walkedFrame = 0;
bool CoroutineHolder::abort = false;
bool CoroutineHolder::running = false;
tobbin::Ref<CoroutineHolder> CoroutineHolder::loopHost;
tobbin::RoutineHandle CoroutineHolder::loopHandle;

TOBBIN_REGISTER(CoroutineHolder) {}
TOBBIN_REGISTER(ActionAfterDelay) {
    t.field("delay", &ActionAfterDelay::delay);
    t.field("ActionToDoAfterDelay", &ActionAfterDelay::ActionToDoAfterDelay);
    t.op("Action", &ActionAfterDelay::Action);
}

tobbin::RoutineHandle CoroutineHolder::HoldCoroutine(tobbin::Routine routine) {
    CoroutineHolder* holder = Instance();
    return holder ? holder->StartRoutine(std::move(routine)) : tobbin::RoutineHandle{};
}

namespace {
std::uint64_t currentFrame() {
    return tobbin::Engine::exists() ? tobbin::Engine::current().time().frameCount : 0;
}
} // namespace

void CoroutineHolder::StartLoop(CoroutineHolder& host, bool resumed) {
    loopHost = tobbin::Ref<CoroutineHolder>(&host);
    loopHandle = host.StartRoutine(BaseCoroutine(resumed));
}

void CoroutineHolder::HoldPoolable(Poolable step) {
    if (!step)
        return;
    // The step is queued below even if no holder can be had; the next HoldPoolable tries to start
    // the loop again.
    if (!running)
        if (CoroutineHolder* holder = Instance())
            StartLoop(*holder, false);
    // An equal step already held is not added twice. A dropped one does not count, so a step
    // released during the walk can be held again at once.
    for (auto& e : enumerators)
        if (e == step && !e.dropped)
            return;
    enumerators.push_back(std::move(step));
}

bool CoroutineHolder::ReleasePoolable(const Poolable& step) {
    for (auto it = enumerators.begin(); it != enumerators.end(); ++it)
        if (*it == step && !it->dropped) {
            if (walking)
                it->dropped = true; // erased after the walk
            else
                enumerators.erase(it);
            return true;
        }
    return false;
}

std::size_t CoroutineHolder::StepCount() {
    return static_cast<std::size_t>(
        std::count_if(enumerators.begin(), enumerators.end(), [](const Poolable& p) { return !p.dropped; }));
}

tobbin::Routine CoroutineHolder::BaseCoroutine(bool resumed) {
    if (running)
        co_return;
    running = true;
    // A loop started in frame 10 marks 10 as walked and first walks in frame 11; a resumed one
    // that last walked frame 9 still walks in 10.
    if (!resumed)
        walkedFrame = currentFrame();
    for (;;) {
        if (abort) {
            abort = false;
            running = false;
            co_return;
        }
        // Resumes after the Update calls of the first frame not walked yet: the next one, or the current
        // one for a loop that moved from a closed holder before this frame's walk.
        co_await tobbin::WaitUntil([] { return walkedFrame < currentFrame(); });
        walkedFrame = currentFrame();
        walking = true;
        // Steps appended during the walk are called in the same frame.
        for (std::size_t i = 0; i < enumerators.size(); ++i) {
            Poolable& step = enumerators[i];
            if (step.dropped)
                continue;
            // Stays false when the call throws, so a failing step is logged and dropped while the
            // others go on.
            bool again = false;
            try {
                again = step.call();
            } catch (const std::exception& e) {
                tobbin::log::info(std::string("Coroutine Catcher :\n") + e.what());
            } catch (...) {
                tobbin::log::info("Coroutine Catcher :\nunknown exception");
            }
            if (!again)
                enumerators[i].dropped = true;
        }
        walking = false;
        std::erase_if(enumerators, [](const Poolable& p) { return p.dropped; });
    }
}

void CoroutineHolder::Init() {
    tobbin::DontDestroyOnLoad(&gameObject());
}

void CoroutineHolder::OnClose() {
    retired_ = true;
    if (loopHost.get() == this) {
        StopRoutine(loopHandle);
        loopHost.reset();
        // The stopped loop never reaches its own line that clears running, so it is cleared here;
        // otherwise no new loop could start.
        running = false;
        restartLoop_ = true;
    }
}

void CoroutineHolder::Update() {
    if (!retired_)
        return;
    if (restartLoop_ && !running && !enumerators.empty() && !quit) {
        restartLoop_ = false;
        if (CoroutineHolder* next = Instance(); next && next != this)
            StartLoop(*next, true);
    }
    // Destroying the component would take its routines with it, so it waits for the last one to
    // end.
    if (routineCount() == 0)
        tobbin::Destroy(this);
}

void CoroutineHolder::Deinit() {
    if (loopHost.get() == this) {
        loopHost.reset();
        running = false; // a later HoldPoolable starts the loop again
    }
}

void CoroutineHolder::ResetForTests() {
    enumerators.clear();
    walking = false;
    walkedFrame = 0;
    abort = false;
    running = false;
    loopHost.reset();
    loopHandle = {};
}

void ActionAfterDelay::Action() {
    // self is a parameter, not a capture: the lambda is gone after this statement, while
    // parameters are copied into the coroutine's frame and last across the wait.
    StartRoutine([](ActionAfterDelay* self) -> tobbin::Routine {
        co_await tobbin::WaitSeconds(self->delay);
        tobbin::invokeCalls(self->ActionToDoAfterDelay);
    }(this));
}

} // namespace Quendle::Tools
