#pragma once
// AudioContainer: one designer entry of an AudioController, a bank clip played through the pooled audio
// manager at (or attached to) the controller's object, with a fixed or a random pitch and an optional
// speaker channel. detachFromPool hands the source over for good: it is destroyed at release instead of
// returning to the pool.

#include "shared/audio/controller.hpp"
#include "shared/audio/pool_service.hpp"

namespace Quendle::Tools {

// A pitch range (limits −3 and 3; drawn pitches are at least 0.01: the audio cannot play backwards).
struct PitchRange {
    float min = 1;
    float max = 1;
    float Draw() const;
    static void describe(tobbin::RecordBuilder<PitchRange>& b);
};

struct AudioContainer : Container {
    GUIDSelect speaker;
    bool useSpeaker = false;
    DataEnum<AudioClipBank> play;
    DataEnum<AudioSourceBank> with;
    bool useRandomPitch = false;
    PitchRange slider;
    bool detachFromPool = false;
    bool attachToObject = false;
    bool loop = false;
    float Pitch = 1;

    std::shared_ptr<AudioPlayer> Play(tobbin::GameObject& obj);
    std::shared_ptr<AudioPlayer> Play(tobbin::GameObject& obj, float pitch);
    static void describe(tobbin::RecordBuilder<AudioContainer>& b);
};

class AudioController : public ControllerOf<AudioContainer, AudioPlayer> {
    TOBBIN_TYPE(AudioController, Controller)
    using ControllerOf::Abort;
    using ControllerOf::Pause;
    using ControllerOf::Play;
    using ControllerOf::Resume;
};

} // namespace Quendle::Tools
