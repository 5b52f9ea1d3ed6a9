#pragma once
// Players track one running sound or effect from its start to its release. Hold() starts a per-frame step
// on the CoroutineHolder, which owns the player until it is released:
//   paused (and not aborted)          → wait
//   Updating(); not ReleaseCondition() and not aborted → wait
//   otherwise Releasing(), then every onRelease handler, and the step ends.
// The emitter family (SoundContainer) differs in one point: a paused one stays paused even when aborted.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quendle::Tools {

class Player : public std::enable_shared_from_this<Player> {
public:
    virtual ~Player() = default;

    std::vector<std::function<void(Player&)>> onRelease;
    std::string controllerId;
    float lifetime = 0;
    bool abort = false;
    bool pause = false;

    virtual float Lifetime() const { return lifetime; }
    virtual void SetLifetime(float seconds) { lifetime = seconds; }
    virtual void Hold();
    virtual void Pausing() {}
    virtual void Resuming() {}
    virtual bool ReleaseCondition() { return lifetime <= 0; }
    virtual void Releasing() {}
    virtual void Updating() {}

    void Abort() { abort = true; }
    void Pause();
    void Resume();
    bool IsAborted() const { return abort; }
    bool IsPaused() const { return pause; }
    bool IsReleased() const { return released_; }

    // One frame of the player; false once it is released.
    bool Step();

protected:
    bool pauseOutlastsAbort_ = false;

private:
    bool released_ = false;
};

} // namespace Quendle::Tools
