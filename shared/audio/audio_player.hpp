#pragma once
// The player of one pooled audio source: a one-shot lives for its clip's length in game time (whatever its
// pitch), a looping one until it is aborted; either ends once its source is gone. At release its source
// returns to the pool that lent it (and leaves its speaker channel), or is destroyed when that pool is gone
// or the source was detached from it.

#include "engine/audio/audio_source.hpp"
#include "shared/audio/player.hpp"

namespace Quendle::Tools {

class AudioPool;

class AudioPlayer : public Player {
public:
    tobbin::Ref<tobbin::AudioSource> elements;
    tobbin::Ref<tobbin::GameObject> root; // the pooled copy the source belongs to
    std::string audioId;                  // the pool it returns to
    bool loop = false;
    std::weak_ptr<AudioPool> pool; // none: the source is not returned
    bool onSpeaker = false;        // it holds a speaker channel of the pool
    bool detached = false;         // handed over for good: destroyed at release

    float Lifetime() const override { return loop ? -1.0f : lifetime; }
    void SetLifetime(float seconds) override {
        if (!loop)
            lifetime = seconds;
    }
    void Pausing() override;
    void Resuming() override;
    bool ReleaseCondition() override { return !elements || (!loop && lifetime <= 0); }
    void Releasing() override;
    void Updating() override;
};

// The global sound emitter's player: paused, it stays paused even when aborted.
class SoundContainer : public AudioPlayer {
public:
    SoundContainer() { pauseOutlastsAbort_ = true; }
    const std::string& id() const { return audioId; }
};

} // namespace Quendle::Tools
