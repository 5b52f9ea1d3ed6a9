#include "shared/audio/audio_player.hpp"

#include "engine/core/time.hpp"

namespace Quendle::Tools {

void AudioPlayer::Pausing() {
    if (tobbin::AudioSource* s = elements.get())
        s->pause();
}

void AudioPlayer::Resuming() {
    if (tobbin::AudioSource* s = elements.get())
        s->unPause();
}

void AudioPlayer::Releasing() {
    if (tobbin::AudioSource* s = elements.get())
        s->stop();
}

void AudioPlayer::Updating() {
    if (!loop)
        lifetime -= tobbin::Time::get().deltaTime;
}

} // namespace Quendle::Tools
