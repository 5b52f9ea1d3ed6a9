#include "shared/core/coroutine_holder.hpp"

#include "engine/core/log.hpp"

namespace Quendle::Tools {

std::vector<CoroutineHolder::Poolable> CoroutineHolder::enumerators;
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

void CoroutineHolder::HoldPoolable(const Poolable& step) {
    if (!step)
        return;
    if (!running) {
        if (CoroutineHolder* holder = Instance()) {
            loopHost = tobbin::Ref<CoroutineHolder>(holder);
            loopHandle = holder->StartRoutine(BaseCoroutine());
        }
    }
    for (auto& e : enumerators)
        if (e == step)
            return;
    enumerators.push_back(step);
}

bool CoroutineHolder::ReleasePoolable(const Poolable& step) {
    for (std::size_t i = 0; i < enumerators.size(); ++i)
        if (enumerators[i] == step) {
            enumerators.erase(enumerators.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

tobbin::Routine CoroutineHolder::BaseCoroutine() {
    if (running)
        co_return;
    running = true;
    for (;;) {
        if (abort) {
            abort = false;
            running = false;
            co_return;
        }
        co_await tobbin::NextFrame();
        for (std::size_t i = 0; i < enumerators.size();) {
            bool again = false;
            try {
                auto call = enumerators[i].call; // the step may release itself while it runs
                again = call();
            } catch (const std::exception& e) {
                tobbin::log::info(std::string("Coroutine Catcher :\n") + e.what());
            } catch (...) {
                tobbin::log::info("Coroutine Catcher :\nunknown exception");
            }
            if (again)
                ++i;
            else if (i < enumerators.size())
                enumerators.erase(enumerators.begin() + static_cast<std::ptrdiff_t>(i));
        }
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
        running = false;
        restartLoop_ = true;
    }
}

void CoroutineHolder::Update() {
    if (!retired_)
        return;
    if (restartLoop_ && !running && !enumerators.empty() && !quit) {
        restartLoop_ = false;
        if (CoroutineHolder* next = Instance(); next && next != this) {
            loopHost = tobbin::Ref<CoroutineHolder>(next);
            loopHandle = next->StartRoutine(BaseCoroutine());
        }
    }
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
    abort = false;
    running = false;
    loopHost.reset();
    loopHandle = {};
}

void ActionAfterDelay::Action() {
    StartRoutine([](ActionAfterDelay* self) -> tobbin::Routine {
        co_await tobbin::WaitSeconds(self->delay);
        tobbin::invokeCalls(self->ActionToDoAfterDelay);
    }(this));
}

} // namespace Quendle::Tools
