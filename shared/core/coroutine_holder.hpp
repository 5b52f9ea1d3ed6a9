#pragma once
// The persistent host of per-frame steps and of routines that must outlive the component asking for them.

#include "engine/core/codecs.hpp"
#include "shared/core/mono_singleton.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>

namespace Quendle::Tools {

class CoroutineHolder : public MonoSingleton<CoroutineHolder> {
    TOBBIN_TYPE(CoroutineHolder, MonoSingletonBase)

    // A per-frame step: returns true to be called again next frame. Two steps are equal when they call the
    // same function on the same object.
    struct Poolable {
        const void* target = nullptr;
        std::array<unsigned char, 16> function{};
        std::function<bool()> call;
        bool dropped = false; // released during the holder's walk, erased after it

        template <class C> static Poolable of(C* object, bool (C::*method)()) {
            Poolable p;
            p.target = object;
            static_assert(sizeof(method) <= sizeof(p.function));
            std::memcpy(p.function.data(), &method, sizeof(method));
            p.call = [object, method] { return (object->*method)(); };
            return p;
        }
        // A step identified by its owner and a tag of the owner's choosing.
        static Poolable keyed(const void* owner, int tag, std::function<bool()> fn) {
            Poolable p;
            p.target = owner;
            std::memcpy(p.function.data(), &tag, sizeof(tag));
            p.call = std::move(fn);
            return p;
        }
        explicit operator bool() const { return static_cast<bool>(call); }
        bool operator==(const Poolable& o) const { return target == o.target && function == o.function; }
    };

    // Starts the routine on the holder (created on demand); it runs whatever happens to its requester.
    static tobbin::RoutineHandle HoldCoroutine(tobbin::Routine routine);
    static void HoldPoolable(Poolable step);
    static bool ReleasePoolable(const Poolable& step);

    void Init() override;
    // Leaving its environment: routines already running here still run to their end, the per-frame loop
    // moves to the next holder, and this component goes once it hosts nothing.
    void OnClose() override;
    void Update() override;
    void Deinit() override;

    static bool IsRunning() { return running; }
    static std::size_t StepCount();
    static void ResetForTests();

private:
    // resumed: the loop moves from a closed holder and walks in the first frame it has not walked yet.
    static tobbin::Routine BaseCoroutine(bool resumed);
    static void StartLoop(CoroutineHolder& host, bool resumed);
    // Steps released during the walk are marked and erased after it, so the walk's index stays valid and a
    // step's function object never moves while it runs (a deque keeps its elements in place when steps are
    // appended).
    static std::deque<Poolable> enumerators;
    static bool walking;
    static std::uint64_t walkedFrame;
    static bool abort;
    static bool running;
    static tobbin::Ref<CoroutineHolder> loopHost;
    static tobbin::RoutineHandle loopHandle;
    bool retired_ = false;
    bool restartLoop_ = false;
};

// Runs its calls a fixed time of game time after Action(); nothing runs if its object is deactivated or
// destroyed meanwhile.
class ActionAfterDelay : public tobbin::Component {
    TOBBIN_TYPE(ActionAfterDelay, tobbin::Component)
    float delay = 0;
    tobbin::CallList ActionToDoAfterDelay;
    void Action();
};

} // namespace Quendle::Tools
