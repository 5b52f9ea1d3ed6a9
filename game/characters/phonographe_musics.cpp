/*
 * Switches between silence and the next tune, and drives the dance floor along with it. Toggle
 * holds both ways; the floor works by being active with an animation name set, so stopping leaves
 * it active a little longer with the idle one before StopDancing switches it off.
 */
#include "game/characters/phonographe_musics.hpp"

#include "engine/core/log.hpp"

#include <filesystem>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(PhonographeMusics) {
    t.field("musics", &PhonographeMusics::musics);
    t.field("pArea", &PhonographeMusics::pArea);
    t.field("musicIndex", &PhonographeMusics::musicIndex);
    t.field("isPlayingMusic", &PhonographeMusics::isPlayingMusic);
    t.field("pAudio", &PhonographeMusics::pAudio);
    t.op("Toggle", &PhonographeMusics::Toggle);
}

void PhonographeMusics::Awake() {
    if (!pAudio)
        pAudio = getComponent<tobbin::AudioSource>();
}

void PhonographeMusics::OnPress(PointerData&) {
    Toggle();
}

std::string PhonographeMusics::DanceOf(const std::string& clipPath) {
    const std::string stem = std::filesystem::path(clipPath).stem().string();
    // "Music_Dance_Twist.ogg" has the stem "Music_Dance_Twist", whose part from character 12 on is
    // "Twist", giving "Dance_Twist". The size test keeps substr from throwing on a shorter name.
    return "Dance_" + (stem.size() > kPrefix ? stem.substr(kPrefix) : std::string());
}

void PhonographeMusics::Toggle() {
    CharacterAnimationArea* area = pArea.get();
    if (isPlayingMusic) {
        if (pAudio)
            pAudio->setEnabled(false);
        isPlayingMusic = false;
        if (area) {
            area->UnEquipStuff = false;
            area->animationToPlay = "Static Dispatcher";
            area->gameObject().setActive(true);
            StartRoutine(StopDancing());
        }
        return;
    }
    if (musics.empty() || !pAudio) {
        tobbin::log::warnOnce("phonographe:" + gameObject().path(), [&] {
            return gameObject().name() + " has no tunes or no audio source: it stays silent";
        });
        return;
    }
    pAudio->setEnabled(true);
    // Moves on before playing and wraps: with three tunes, index 0 is followed by 1, 2 and 0
    // again.
    musicIndex = (musicIndex + 1) % static_cast<int>(musics.size());
    const auto& clip = musics[static_cast<std::size_t>(musicIndex)];
    pAudio->clip = clip;
    pAudio->play();
    isPlayingMusic = true;
    if (area) {
        area->animationToPlay = DanceOf(clip.path);
        area->UnEquipStuff = true;
        area->gameObject().setActive(true);
    }
}

tobbin::Routine PhonographeMusics::StopDancing() {
    co_await tobbin::FixedStep();
    co_await tobbin::FixedStep();
    // A press during the two steps may have started a new tune, and its floor must stay active.
    if (pArea && !isPlayingMusic)
        pArea->gameObject().setActive(false);
}

} // namespace Quendle::Tobbinvale
