/*
 * Each enabling starts two independent routines, one that plays the music after a fixed wait and
 * one that shows the buttons after delayEnd; neither waits for the other.
 */
#include "game/flow/camera_translation.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CameraTranslation) {
    t.field("delayEnd", &CameraTranslation::delayEnd);
    t.field("buttons", &CameraTranslation::buttons);
    t.field("menuMusic", &CameraTranslation::menuMusic);
}

void CameraTranslation::OnEnable() {
    StartRoutine(Music());
    StartRoutine(Buttons());
}

tobbin::Routine CameraTranslation::Music() {
    co_await tobbin::WaitSeconds(kMusicDelay);
    // An empty menuMusic and one without an AudioSource both give null here, so both end in the
    // warning below.
    auto* source = menuMusic ? menuMusic->getComponent<tobbin::AudioSource>() : nullptr;
    if (source)
        source->play();
    else
        tobbin::log::warnf("{}: CameraTranslation's menuMusic has no AudioSource; the menu stays silent",
                           gameObject().path());
}

tobbin::Routine CameraTranslation::Buttons() {
    co_await tobbin::WaitSeconds(delayEnd);
    if (buttons)
        buttons->setActive(true);
}

} // namespace Quendle::Tobbinvale
