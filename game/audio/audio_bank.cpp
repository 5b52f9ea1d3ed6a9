/*
 * Plays a world object's sounds along two paths. A one-shot clip passes the refusal check, borrows
 * a source from AudioSourceManager and sets its clip, loop, pitch and volume anew, since another
 * object may have used that source before. A loop runs on the object's own source, which Awake
 * looks up unless one is set, and FixedUpdate keeps correcting its volume. Refusal times are kept
 * per clip id and forgotten when the component is disabled.
 */
#include "game/audio/audio_bank.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "game/audio/audio_source_manager.hpp"

#include <cmath>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(AudioBank) {
    t.field("isPitch", &AudioBank::isPitch);
    t.field("computeVolume", &AudioBank::computeVolume);
    t.field("autoPreventAudio", &AudioBank::autoPreventAudio);
    t.field("audioSource", &AudioBank::audioSource);
    t.field("distanceMin", &AudioBank::distanceMin);
    t.field("distanceMax", &AudioBank::distanceMax);
    t.field("pListener", &AudioBank::pListener);
    t.op("PlayAudioClip", &AudioBank::PlayAudioClip);
    t.op("PlayAudioClipLooping", &AudioBank::PlayAudioClipLooping);
    t.op("StopAudioLoop", &AudioBank::StopAudioLoop);
}

void AudioBank::Awake() {
    if (!audioSource)
        audioSource = tobbin::Ref<tobbin::AudioSource>(gameObject().getComponent<tobbin::AudioSource>());
}

void AudioBank::PlayAudioClip(const std::string& clip) {
    PlayClip(tobbin::AssetRef<tobbin::AudioClip>(clip));
}

bool AudioBank::IsPrevented(const tobbin::AudioClip& clip) const {
    auto it = nextPrevent_.find(clip.id());
    return it != nextPrevent_.end() && tobbin::Time::get().time < it->second;
}

void AudioBank::PreventNextAudioClip(const tobbin::AssetRef<tobbin::AudioClip>& clip) {
    // A 3 s clip played at game time 10 is refused until 11.5; at exactly 11.5 it plays again,
    // because IsPrevented compares strictly.
    if (tobbin::AudioClip* c = clip.get())
        nextPrevent_[c->id()] = tobbin::Time::get().time + c->length() / 2;
}

void AudioBank::PlayClip(const tobbin::AssetRef<tobbin::AudioClip>& clip) {
    tobbin::AudioClip* c = clip.get();
    if (!c || IsPrevented(*c))
        return;
    if (autoPreventAudio)
        PreventNextAudioClip(clip);
    AudioSourceManager* manager = AudioSourceManager::Instance();
    if (!manager) {
        tobbin::log::error(kNoManager);
        return;
    }
    tobbin::AudioSource* s = manager->GetAudioSource();
    if (!s)
        return;
    s->clip = clip;
    s->loop = false;
    s->pitch = isPitch ? RandomPitch() : 1.0f;
    s->volume = computeVolume ? ComputeVolume() : 1.0f;
    s->play();
}

void AudioBank::PlayClipLooping(const tobbin::AssetRef<tobbin::AudioClip>& clip, float timer) {
    tobbin::AudioSource* s = audioSource.get();
    if (!s) {
        tobbin::log::warnOnce("audio-bank-own:" + gameObject().path(), [&] {
            return toString() + " has no audio source of its own: its loops stay silent";
        });
        return;
    }
    s->clip = clip;
    s->loop = true;
    s->pitch = 1;
    // Without computeVolume the source keeps the volume it has, whereas a one-shot clip is set to
    // 1.
    if (computeVolume)
        s->volume = ComputeVolume();
    s->stop(); // a seek on a playing source would be undone by the restart
    float length = s->clip ? s->clip->length() : 0.0f;
    // With a 2.5 s clip, timer 7 starts at 2 s. A negative timer counts as 0, and a missing or
    // empty clip skips the division by its length.
    s->setTime(length > 0 ? std::fmod(std::max(0.0f, timer), length) : 0.0f);
    s->play();
}

void AudioBank::StopAudioLoop() {
    if (tobbin::AudioSource* s = audioSource.get())
        s->stop();
}

tobbin::AudioListener* AudioBank::listener() {
    // A disabled listener is passed over here and on the camera, so the search falls through to
    // the next candidate.
    if (tobbin::AudioListener* l = pListener.get(); l && l->isActiveAndEnabled())
        return l;
    if (tobbin::Camera* cam = tobbin::Camera::main())
        if (auto* l = cam->gameObject().getComponent<tobbin::AudioListener>(); l && l->isActiveAndEnabled())
            return l;
    return tobbin::FindObjectOfType<tobbin::AudioListener>();
}

float AudioBank::ComputeVolume() {
    tobbin::AudioListener* l = listener();
    if (!l)
        return 0;
    glm::vec3 a = l->transform().position(), b = transform().position();
    float d = std::hypot(a.x - b.x, a.y - b.y);
    if (d <= distanceMin)
        return 1;
    if (d >= distanceMax)
        return 0;
    // With the limits 2 and 10, d = 4 gives 6 / 8 = 0.75. When the limits are equal, one of the
    // returns above has already caught d, so the divisor is not zero here.
    return (distanceMax - d) / (distanceMax - distanceMin);
}

void AudioBank::FixedUpdate() {
    tobbin::AudioSource* s = audioSource.get();
    // Only the object's own source is followed; a one-shot clip keeps the volume it started with.
    if (computeVolume && s && s->isPlaying())
        s->volume = ComputeVolume();
}

void AudioBank::OnDisable() {
    nextPrevent_.clear();
}

float AudioBank::RandomPitch() {
    return tobbin::Random::get().uniform(0.8f, 1.2f);
}

} // namespace Quendle::Tobbinvale
