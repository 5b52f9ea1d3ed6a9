/*
 * Turns a list of entry names into calls on one or several controllers, at once or after a
 * countdown. Fire takes its delay from the condition, while Pause, Resume and Abort go through
 * FireForced without one; both routes end in FireWith, which builds a call for each non-empty
 * entry and target. Calls with a delay go to Schedule and wait in a Pending block shared by the
 * selector and its per-frame step, so the block can outlive the selector. DropPending marks the
 * block dead, which ends the step.
 */
#include "shared/animation/selector.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "shared/core/coroutine_holder.hpp"

#include <algorithm>

namespace Quendle::Tools {

void Selector::SelectionPlayType::describe(tobbin::RecordBuilder<SelectionPlayType>& b) {
    b.field("selectedValue", &SelectionPlayType::selectedValue);
    b.field("playType", &SelectionPlayType::playType);
}

void Selector::describe(tobbin::RecordBuilder<Selector>& b) {
    b.field("typeCondition", &Selector::typeCondition);
    b.field("min", &Selector::min);
    b.field("max", &Selector::max);
    b.field("controller", &Selector::controller);
    b.field("useGlobal", &Selector::useGlobal);
    b.field("selectedValues", &Selector::selectedValues);
}

// Shared by the copy constructor and both assignments: a new setting must be added here too, or
// those copies silently lose it.
void Selector::AssignSettings(const Selector& o) {
    typeCondition = o.typeCondition;
    min = o.min;
    max = o.max;
    controller = o.controller;
    useGlobal = o.useGlobal;
    selectedValues = o.selectedValues;
}

Selector::Selector(const Selector& o) {
    AssignSettings(o);
}

Selector& Selector::operator=(const Selector& o) {
    if (this != &o) {
        DropPending();
        AssignSettings(o);
    }
    return *this;
}

Selector& Selector::operator=(Selector&& o) noexcept {
    if (this != &o) {
        DropPending();
        AssignSettings(o);
        // Waiting calls can change owner because they hold their own target, entry name and play
        // type and never point back at the selector.
        pending_ = std::move(o.pending_);
    }
    return *this;
}

Selector::~Selector() {
    DropPending();
}

void Selector::DropPending() {
    if (!pending_)
        return;
    // The registered step still owns a share of this block, so resetting the pointer alone would
    // leave the countdown running.
    pending_->dead = true;
    pending_->timers.clear();
    pending_.reset();
}

Selector::Pending& Selector::pending() {
    if (!pending_)
        pending_ = std::make_shared<Pending>();
    return *pending_;
}

// Stays true while paused, since held firings remain in the list.
bool Selector::running() const {
    return pending_ && !pending_->timers.empty();
}

bool Selector::Delay(float& delay) const {
    auto& random = tobbin::Random::get();
    switch (typeCondition) {
    case Conditions::Timed:
        delay = min;
        return true;
    case Conditions::RangeTimed:
        delay = random.uniform(min, max);
        return true;
    case Conditions::Percentage:
        delay = 0;
        // With min = 0.25 a draw of 0.1 fires and a draw of 0.6 does not.
        return random.uniform(0.0f, 1.0f) <= min;
    case Conditions::Default:
        break;
    }
    delay = 0;
    return true;
}

// With useGlobal the controller is dereferenced, so callers check it for null first.
std::vector<tobbin::Ref<Controller>> Selector::Targets() const {
    if (!useGlobal)
        return {controller};
    std::vector<tobbin::Ref<Controller>> out;
    const std::string name = controller->InteractionName();
    if (name.empty())
        return out;
    for (Controller* c : tobbin::FindObjectsOfType<Controller>())
        if (c->InteractionName() == name)
            out.emplace_back(c);
    return out;
}

void Selector::Fire() {
    // The pause is lifted before the checks, so held firings continue even when this call has no
    // controller or loses its draw.
    if (pending_)
        pending_->paused = false;
    float delay = 0;
    if (!controller || !Delay(delay))
        return;
    FireWith(delay, nullptr);
}

void Selector::Pause() {
    // Creates the block if needed, so the paused flag is kept even with nothing waiting and also
    // holds firings scheduled later.
    pending().paused = true;
    FireForced(PlayType::Pause);
}

void Selector::Resume() {
    if (pending_)
        pending_->paused = false;
    FireForced(PlayType::Resume);
}

void Selector::Abort() {
    // Only the waiting calls go; a paused selector stays paused.
    if (pending_)
        pending_->timers.clear();
    FireForced(PlayType::Abort);
}

// Forced firings consult the condition only for its chance: they are always immediate.
void Selector::FireForced(PlayType type) {
    float delay = 0;
    if (controller && Delay(delay))
        FireWith(0, &type);
}

// One delay serves the whole selection, and the targets are chosen now: a controller that appears
// during the countdown is not included.
void Selector::FireWith(float delay, const PlayType* forced) {
    const auto targets = Targets();
    for (const auto& selection : selectedValues) {
        if (selection.selectedValue.empty())
            continue;
        const PlayType type = forced ? *forced : selection.playType;
        for (const auto& target : targets) {
            // Everything is captured by value because the call may run after selectedValues has
            // changed or the selector is gone. The target is looked up again when the call runs.
            auto call = [target, id = selection.selectedValue, type] {
                Controller* c = target.get();
                if (!c)
                    return;
                switch (type) {
                case PlayType::Pause:
                    c->Pause(id);
                    break;
                case PlayType::Resume:
                    c->Resume(id);
                    break;
                case PlayType::Abort:
                    c->Abort(id);
                    break;
                case PlayType::Play:
                    c->Play(id);
                    break;
                }
            };
            if (delay == 0)
                call();
            else
                Schedule(delay, std::move(call));
        }
    }
}

// The call to pending() must come first: it creates the block whose address is the step's key and
// whose shared pointer the step captures.
void Selector::Schedule(float delay, std::function<void()> call) {
    pending().timers.push_back({delay, std::move(call)});
    // Registered at every append (the holder ignores a step it already has), so no earlier mishap can leave
    // firings waiting without a step.
    CoroutineHolder::HoldPoolable(
        CoroutineHolder::Poolable::keyed(pending_.get(), 0, [p = pending_] { return p->step(); }));
}

// Counts down by frame time and returns whether calls are still waiting. A lifetime of 0.03 at
// 0.016 per step goes to 0.014, then to -0.002, and fires on the second step.
bool Selector::Pending::step() {
    if (dead)
        return false;
    if (!paused) {
        const float dt = tobbin::Time::get().deltaTime;
        for (auto& t : timers)
            t.lifetime -= dt;
        // The due calls leave the list before any runs: a call may fire or abort this same selector.
        std::vector<TimerObject> due;
        for (auto& t : timers)
            if (t.lifetime <= 0)
                due.push_back(std::move(t));
        // Moving an entry out leaves its float lifetime unchanged, so the same test finds the
        // entries just taken.
        std::erase_if(timers, [](const TimerObject& t) { return t.lifetime <= 0; });
        for (auto& t : due) {
            try {
                t.toDo();
            } catch (const std::exception& e) {
                tobbin::log::warnf("Selector: a delayed firing failed: {}", e.what());
            }
        }
    }
    // Both are read again after the calls: one may have destroyed the selector, which sets dead,
    // or scheduled a new firing that needs the step to go on.
    return !dead && !timers.empty();
}

float Selector::GetDelay() const {
    float longest = 0;
    if (pending_)
        for (auto& t : pending_->timers)
            longest = std::max(longest, t.lifetime);
    return longest;
}

float Selector::GetLifetime() const {
    if (!controller)
        return 0;
    float longest = 0;
    for (const auto& selection : selectedValues) {
        const float l = controller->GetLifetime(selection.selectedValue);
        // A single looping entry makes the whole selection endless, so the search stops here.
        if (l == -1.0f)
            return -1;
        longest = std::max(longest, l);
    }
    return longest;
}

TOBBIN_REGISTER(AnimationEvent) {
    t.field("onAnimationEvent", &AnimationEvent::onAnimationEvent);
    t.op("FireAll", &AnimationEvent::FireAll);
    t.op("FireEvent", &AnimationEvent::FireEvent);
}

void AnimationEvent::FireAll() {
    for (auto& s : onAnimationEvent)
        s.Fire();
}

void AnimationEvent::FireEvent(int index) {
    // Needed before the clamp: an empty list would give last = -1, and std::clamp requires its low
    // bound not to exceed the high one.
    if (onAnimationEvent.empty())
        return;
    const int last = static_cast<int>(onAnimationEvent.size()) - 1;
    // With three selectors, index 7 fires the last and index -1 the first.
    onAnimationEvent[static_cast<std::size_t>(std::clamp(index, 0, last))].Fire();
}

} // namespace Quendle::Tools
