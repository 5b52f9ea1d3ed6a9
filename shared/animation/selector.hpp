#pragma once
// Selector: "fire these entries of that controller, now, later or by chance", the designers' event-list
// entry. AnimationEvent exposes a list of selectors to animation clip events.
//
// Fire() picks a delay by condition (Default 0, Timed min, RangeTimed uniform in [min, max], Percentage
// now with probability min: a draw r in [0, 1) fires when r <= min) and fires every non-empty entry in
// order with its play type, on the controller or, with useGlobal, on every live controller answering to
// the same interaction name (none while the controller has no interaction name). A delayed firing waits
// in the selector's pending list, counted down in scaled game time by one per-frame step on the routine
// holder; Pause() holds the countdowns, Resume() and Fire() release them, Abort() drops them.
//
// The pending list is run-time state: it is never saved nor copied (a copied selector starts idle), a
// deferred call that throws is logged and the others still run, a call whose controller is gone is
// skipped, and destroying the selector drops what it still had pending.

#include "engine/core/reflection.hpp"
#include "shared/audio/controller.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quendle::Tools {

class Selector {
public:
    enum class Conditions { Default = 0, Timed = 1, RangeTimed = 2, Percentage = 3 };
    enum class PlayType { Play = 0, Pause = 1, Resume = 2, Abort = 3 };

    struct SelectionPlayType {
        std::string selectedValue;
        PlayType playType = PlayType::Play;
        static void describe(tobbin::RecordBuilder<SelectionPlayType>& b);
    };

    Conditions typeCondition = Conditions::Default;
    float min = 0;
    float max = 0;
    tobbin::Ref<Controller> controller;
    bool useGlobal = false;
    std::vector<SelectionPlayType> selectedValues;

    Selector() = default;
    Selector(const Selector& o);
    Selector& operator=(const Selector& o);
    Selector(Selector&& o) noexcept = default;
    Selector& operator=(Selector&& o) noexcept;
    ~Selector();

    void Fire();
    void Pause();
    void Resume();
    void Abort();
    // The longest time left among pending firings (0 when none).
    float GetDelay() const;
    // −1 as soon as one selected entry loops, else the longest lifetime; 0 without a controller.
    float GetLifetime() const;

    // Run-time state.
    bool running() const;
    bool paused() const { return pending_ && pending_->paused; }
    std::size_t pendingCount() const { return pending_ ? pending_->timers.size() : 0; }

    static void describe(tobbin::RecordBuilder<Selector>& b);

private:
    struct TimerObject {
        float lifetime = 0;
        std::function<void()> toDo;
    };
    struct Pending {
        std::vector<TimerObject> timers;
        bool paused = false;
        bool dead = false;
        bool step();
    };
    // The delay of a firing by condition, or nothing when a Percentage draw says no.
    bool Delay(float& delay) const;
    // The controllers that receive the selection: the own one, or the global list.
    std::vector<tobbin::Ref<Controller>> Targets() const;
    void FireForced(PlayType type);
    void FireWith(float delay, const PlayType* forced);
    void Schedule(float delay, std::function<void()> call);
    Pending& pending();
    void DropPending();
    // The designer's settings only (never the pending firings).
    void AssignSettings(const Selector& o);

    std::shared_ptr<Pending> pending_;
};

// Fires selectors from animation events (or any call list).
class AnimationEvent : public tobbin::Component {
    TOBBIN_TYPE(AnimationEvent, tobbin::Component)
    std::vector<Selector> onAnimationEvent;

    void FireAll();
    // The selector at index clamped to the list; nothing when the list is empty.
    void FireEvent(int index);
};

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::Selector::Conditions, {"Default", Quendle::Tools::Selector::Conditions::Default},
            {"Timed", Quendle::Tools::Selector::Conditions::Timed},
            {"RangeTimed", Quendle::Tools::Selector::Conditions::RangeTimed},
            {"Percentage", Quendle::Tools::Selector::Conditions::Percentage})
TOBBIN_ENUM(Quendle::Tools::Selector::PlayType, {"Play", Quendle::Tools::Selector::PlayType::Play},
            {"Pause", Quendle::Tools::Selector::PlayType::Pause},
            {"Resume", Quendle::Tools::Selector::PlayType::Resume},
            {"Abort", Quendle::Tools::Selector::PlayType::Abort})
