/*
 * Runs each player as a keyed step of the CoroutineHolder. The step's closure shares ownership, so
 * the player lives at least until the holder drops the step.
 */
#include "shared/audio/player.hpp"

#include "shared/core/coroutine_holder.hpp"

namespace Quendle::Tools {

void Player::Hold() {
    CoroutineHolder::HoldPoolable(
        CoroutineHolder::Poolable::keyed(this, 0, [self = shared_from_this()] { return self->Step(); }));
}

void Player::Pause() {
    Pausing();
    pause = true;
}

void Player::Resume() {
    Resuming();
    pause = false;
}

bool Player::Step() {
    if (released_)
        return false;
    if (pause && (!abort || pauseOutlastsAbort_))
        return true;
    Updating();
    if (!ReleaseCondition() && !abort)
        return true;
    Releasing();
    // Set before the handlers run, so a handler that calls Step again gets false, not a second
    // release.
    released_ = true;
    auto handlers = std::move(onRelease); // a handler may change the list; none runs twice
    onRelease.clear();
    for (auto& h : handlers)
        h(*this);
    return false;
}

} // namespace Quendle::Tools
