#pragma once
// Routines: C++20 coroutines that wait across frames.
//
//   Routine Blink() {
//       while (true) { co_await WaitSeconds(0.5); toggle(); }
//   }
//   StartRoutine(Blink());
//
// A routine runs to its first wait inside StartRoutine. Waits resume at fixed points of the frame:
//   NextFrame      after the next frame's Update calls
//   WaitSeconds    after the Update calls of the first later frame whose game time has reached the end
//   WaitUntil      tested once per frame after the Update calls (first test at the next such point)
//   EndOfFrame     after rendering
//   FixedStep      after the next physics step and its callbacks
//   co_await r     runs the routine r nested; resumes when it has finished
// An exception ends the whole routine (with its nested routines) and is logged.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tobbin {

class Component;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct RoutineRecord;
}

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume();

private:
    Handle h_;
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, FixedStep, Seconds, Condition };

namespace detail {
struct RoutineRecord {
    std::uint64_t id = 0;
    Component* owner = nullptr; // cleared when the owner goes away
    Routine::Handle top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
    std::uint64_t frame = 0; // frame in which the wait began
    std::uint64_t pass = 0;  // scheduler pass in which the wait began
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};
// The routine being resumed right now (awaiters record their wait on it).
RoutineRecord* currentRecord();
void suspendOn(std::coroutine_handle<> h, WaitKind kind, double until = 0, std::function<bool()> cond = {});
} // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::suspendOn(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::suspendOn(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::suspendOn(h, WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::suspendOn(h, WaitKind::Condition, 0, condition); }
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        detail::suspendOn(h, WaitKind::Condition, 0, [c = condition] { return !c(); });
    }
    void await_resume() const noexcept {}
};

// Runs the routines of one engine. Owned by the Engine.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle h);
    void stopAllOf(const Component* owner);
    bool isRunning(RoutineHandle h) const;
    std::size_t count() const;

    // Resume points of the frame loop.
    void resumeFixed();
    void resumeAfterUpdate(std::uint64_t frame, double time);
    void resumeEndOfFrame();
    void stopAll();

private:
    void resume(detail::RoutineRecord& r);
    void finish(detail::RoutineRecord& r);
    void compact();
    template <class Pred> void pass(Pred eligible);

    std::vector<std::unique_ptr<detail::RoutineRecord>> records_;
    std::uint64_t nextId_ = 1;
    std::uint64_t pass_ = 1;
    std::uint64_t frame_ = 0;
    bool dirty_ = false;
};

} // namespace tobbin
