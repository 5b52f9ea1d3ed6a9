/*
 * Passes pause and resume on to the pooled source, counts a one-shot's lifetime down, and at
 * release gives the source back to the pool that lent it.
 */
#include "shared/audio/audio_player.hpp"

#include "engine/core/time.hpp"
#include "shared/audio/audio_pool.hpp"

namespace Quendle::Tools {

void AudioPlayer::Pausing() {
    if (tobbin::AudioSource* s = elements.get())
        s->pause();
}

void AudioPlayer::Resuming() {
    if (tobbin::AudioSource* s = elements.get())
        s->unPause();
}

// A source going back to its pool is stopped by its deactivation there.
void AudioPlayer::Releasing() {
    std::shared_ptr<AudioPool> lender = pool.lock();
    // No deactivation will stop a source that is about to be destroyed, so it is stopped here.
    if (tobbin::AudioSource* s = elements.get(); s && (!lender || detached))
        s->stop();
    if (lender)
        lender->ReleaseSound(*this);
    else if (tobbin::GameObject* r = root.get())
        tobbin::Destroy(r);
}

void AudioPlayer::Updating() {
    if (!loop)
        lifetime -= tobbin::Time::get().deltaTime;
}

} // namespace Quendle::Tools
