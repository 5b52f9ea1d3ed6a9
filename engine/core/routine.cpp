/*
 * Runs coroutines across frames by keeping a record for each started routine. start() runs a
 * routine to its first wait; the awaiter calls suspendOn(), which writes the wait into the record
 * that g_current points to. The resume functions then make a pass over the records and continue
 * those whose wait is over. A record keeps two handles: leaf is the innermost suspended coroutine,
 * where execution continues, and top is the outermost one, whose frame the record owns. Ended
 * routines are only marked, and compact() removes their records later.
 */
#include "engine/core/routine.hpp"

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <algorithm>

namespace tobbin {
namespace {
detail::RoutineRecord* g_current = nullptr;
RoutineScheduler* g_scheduler = nullptr;
// Raised at the start of each pass and stamped on a wait when it begins. A routine started during
// pass 7 that suspends gets stamp 7, so pass 7 skips it and pass 8 is the first that can resume
// it.
std::uint64_t g_pass = 1;

std::string describeError(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
} // namespace

detail::RoutineRecord* detail::currentRecord() {
    return g_current;
}

void detail::suspendOn(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> cond) {
    RoutineRecord* r = g_current;
    if (!r)
        return; // awaited outside a started routine: it never resumes
    r->leaf = h;
    r->wait = kind;
    r->until = until;
    r->condition = std::move(cond);
    r->frame = Engine::exists() ? Engine::current().time().frameCount : 0;
    r->pass = g_pass;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    double now = Engine::exists() ? Engine::current().time().time : 0;
    detail::suspendOn(h, WaitKind::Seconds, now + seconds);
}

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control straight to the one awaiting it. A top routine has no
    // continuation, so it is marked finished and control returns to resume().
    if (auto c = h.promise().continuation)
        return c;
    if (g_current)
        g_current->finished = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_)
            h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_)
        h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
}

// Rethrows a nested routine's exception inside the awaiting one, which may catch it; otherwise it
// travels up to the top routine, where resume() logs it.
void Routine::await_resume() {
    if (h_ && h_.promise().error)
        std::rethrow_exception(h_.promise().error);
}

RoutineScheduler::RoutineScheduler() {
    g_scheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
    compact();
    if (g_scheduler == this)
        g_scheduler = nullptr;
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    if (!routine.valid())
        return {};
    auto rec = std::make_unique<detail::RoutineRecord>();
    rec->id = nextId_++;
    rec->owner = owner;
    rec->top = routine.release();
    rec->leaf = rec->top;
    // The record is held by pointer, so this reference stays valid when the routine starts others
    // and records_ grows.
    detail::RoutineRecord& r = *rec;
    records_.push_back(std::move(rec));
    if (owner)
        ++owner->routineCount_;
    RoutineHandle handle{r.id};
    resume(r);
    return handle;
}

void RoutineScheduler::resume(detail::RoutineRecord& r) {
    // A running routine may start another, which resumes inside this call; restoring the pointer
    // lets the outer one record its next wait on its own record.
    detail::RoutineRecord* saved = g_current;
    g_current = &r;
    r.wait = WaitKind::None;
    r.running = true;
    r.leaf.resume();
    r.running = false;
    g_current = saved;
    if (r.top.done()) {
        // The error lives in the coroutine frame, so it has to be logged before finish() destroys
        // that frame.
        if (r.top.promise().error) {
            std::string owner = r.owner ? r.owner->toString() : std::string("(no owner)");
            log::errorf("Exception in a routine of {}: {}", owner, describeError(r.top.promise().error));
        }
        r.finished = true;
    }
    if (r.finished || r.stopRequested)
        finish(r);
}

void RoutineScheduler::finish(detail::RoutineRecord& r) {
    // The owner lets go at once: it may be about to be destroyed (a routine destroying its own object).
    if (r.owner) {
        --r.owner->routineCount_;
        r.owner = nullptr;
    }
    // A routine that stops itself is still executing, and its frame cannot be destroyed yet. The
    // request is noted, and resume() calls finish() again once control is back.
    if (r.running) {
        r.stopRequested = true; // the frames go once it suspends
        return;
    }
    if (r.top) {
        r.top.destroy();
        r.top = {};
    }
    r.finished = true;
    dirty_ = true;
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& r : records_)
        if (r->id == h.id && !r->finished) {
            finish(*r);
            return;
        }
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    if (!owner || owner->routineCount_ == 0)
        return;
    for (auto& r : records_)
        if (r->owner == owner && !r->finished)
            finish(*r);
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    for (auto& r : records_)
        if (r->id == h.id)
            return !r->finished && !r->stopRequested;
    return false;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(),
                                                  [](auto& r) { return !r->finished && !r->stopRequested; }));
}

template <class Pred> void RoutineScheduler::pass(Pred eligible) {
    std::uint64_t thisPass = ++g_pass;
    // Goes by index because resumed routines may append records, which would invalidate iterators.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        detail::RoutineRecord& r = *records_[i];
        if (r.finished || r.stopRequested || r.running || r.pass >= thisPass)
            continue;
        if (eligible(r))
            resume(r);
    }
    // Records are erased only after the loop, as removing them earlier would shift the indexes.
    if (dirty_)
        compact();
}

void RoutineScheduler::resumeFixed() {
    pass([](detail::RoutineRecord& r) { return r.wait == WaitKind::FixedStep; });
}

void RoutineScheduler::resumeAfterUpdate(std::uint64_t frame, double time) {
    pass([&](detail::RoutineRecord& r) {
        switch (r.wait) {
        case WaitKind::NextFrame:
            return r.frame < frame;
        case WaitKind::Seconds:
            // The frame test makes even WaitSeconds(0) wait for a later frame. The small margin
            // absorbs rounding: a wait until 10.5 ends at 10.4999995.
            return r.frame < frame && time + 1e-6 >= r.until;
        case WaitKind::Condition:
            try {
                return !r.condition || r.condition();
            } catch (const std::exception& e) {
                log::errorf("Exception in a routine's wait condition: {}", e.what());
                // The routine ends without being resumed, so it cannot catch an exception thrown
                // by its own condition.
                finish(r);
                return false;
            }
        default:
            return false;
        }
    });
}

void RoutineScheduler::resumeEndOfFrame() {
    pass([](detail::RoutineRecord& r) { return r.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::stopAll() {
    for (auto& r : records_)
        if (!r->finished)
            finish(*r);
}

void RoutineScheduler::compact() {
    // A running record is kept even if finished, because resume() still uses it after the
    // coroutine returns.
    std::erase_if(records_, [](auto& r) { return r->finished && !r->running; });
    dirty_ = false;
}

} // namespace tobbin
