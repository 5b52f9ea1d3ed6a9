#pragma once
// Scene components that play entries through the global sound emitter. SoundEmitter picks among its
// entries by mode (n entries, nothing when n = 0):
//   Random    one at random
//   PingPong  positionPlay + 1, then back and forth: with 3 entries 1, 2, 1, 0, 1, 2, …; one entry: 0
//   Clamp     positionPlay clamped to 0 .. n − 1 and kept     Loop      positionPlay + 1 modulo n
//   All       every entry, in order                           Position  positionPlay clamped (not kept)
// RemoteSoundEmmiter plays its one entry, or any clip at its position (optionally never the same clip
// twice in a row). Clips given by operations are asset paths ("audio/quack.json").

#include "shared/audio/audio_controller.hpp"

namespace Quendle::Tools {

struct PlayAudio {
    std::string name;
    std::string speaker;
    DataEnum<ClipBank> play;
    DataEnum<SourceBank> with;
    bool useRandomPitch = false;
    PitchRange slider;
    bool attachToObject = false;
    bool loop = false;
    float Pitch = 1;

    std::shared_ptr<SoundContainer> Play(const glm::vec3& position, tobbin::GameObject& obj);
    std::shared_ptr<SoundContainer> PlayAtGameObjectPosition(tobbin::GameObject& obj);
    // The given clip with this entry's source, pitch and loop: under obj when attached, else at the
    // world origin.
    tobbin::AudioSource* PlayAudioClip(const tobbin::AssetRef<tobbin::AudioClip>& clip,
                                       tobbin::GameObject& obj);
    static void describe(tobbin::RecordBuilder<PlayAudio>& b);

private:
    float pitch() const { return useRandomPitch ? slider.Draw() : Pitch; }
};

class SoundEmitter : public tobbin::Component {
    TOBBIN_TYPE(SoundEmitter, tobbin::Component)
    enum class Mode { Random = 0, PingPong = 1, Clamp = 2, Loop = 3, All = 4, Position = 5 };
    Mode playMode = Mode::Random;
    std::vector<PlayAudio> resource;
    int positionPlay = 0;
    std::vector<std::shared_ptr<SoundContainer>> containers;

    void Play();
    void PlayAudioClip(const std::string& audioName);
    void PlayAudioClipAtIndex(int audioIndex);
    // The clip through the entry at positionPlay; past the end (or before the start), on the default
    // source at this object with pitch 1.
    void PlayAudioClip_Single(const std::string& clip);
    void Pause();
    void Resume();
    void Abort();

    static std::vector<int> Picks(Mode mode, int n, int& positionPlay);

private:
    void play(int index);
    void Released(Player& p);
};

class RemoteSoundEmmiter : public tobbin::Component {
    TOBBIN_TYPE(RemoteSoundEmmiter, tobbin::Component)
    PlayAudio resource;
    bool preventRepeat = false;
    int _lastClipID = -1;

    void PlayAudioBank();
    void PlayAudio3D(const std::string& clip);
};

} // namespace Quendle::Tools

TOBBIN_ENUM(Quendle::Tools::SoundEmitter::Mode, {"Random", Quendle::Tools::SoundEmitter::Mode::Random},
            {"PingPong", Quendle::Tools::SoundEmitter::Mode::PingPong},
            {"Clamp", Quendle::Tools::SoundEmitter::Mode::Clamp},
            {"Loop", Quendle::Tools::SoundEmitter::Mode::Loop},
            {"All", Quendle::Tools::SoundEmitter::Mode::All},
            {"Position", Quendle::Tools::SoundEmitter::Mode::Position})
