/*
 * Escape flips the pop-up and the listed objects between shown and hidden, and touch handling is
 * paused for as long as the pop-up is visible. ButtonQuit answers a press by growing, playing its
 * sound and hiding its pop-up, and returns to normal size on release.
 */
#include "game/flow/quit_game.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "shared/input/touch_event_manager.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(QuitGame_Amazon) {
    t.field("popUp", &QuitGame_Amazon::popUp);
    t.field("objToDeactive", &QuitGame_Amazon::objToDeactive);
    t.op("QuitGame", &QuitGame_Amazon::QuitGame);
    t.op("Reactive", &QuitGame_Amazon::Reactive);
}

TOBBIN_REGISTER(ButtonQuit) {
    t.field("popUp", &ButtonQuit::popUp);
}

void QuitGame_Amazon::LateUpdate() {
    if (tobbin::Input::getKeyDown(tobbin::KeyCode::Escape) && popUp)
        Reactive();
    // Checked every frame, so the pause also ends when something other than Reactive() hides the
    // pop-up.
    holdTouches(popUp && popUp->activeInHierarchy());
}

void QuitGame_Amazon::OnDisable() {
    holdTouches(false);
}

void QuitGame_Amazon::holdTouches(bool hold) {
    // Pause and Resume go out only when the state changes, not on every LateUpdate.
    if (hold == holdingTouches_)
        return;
    holdingTouches_ = hold;
    // No look-up that creates: while the scene goes away the dispatcher may be gone already.
    auto* touch = Tools::ManagedEnvironment::Instance().get<Tools::TouchEventManager>();
    if (!touch)
        return;
    if (hold)
        touch->Pause();
    else
        touch->Resume();
}

void QuitGame_Amazon::QuitGame() {
    tobbin::log::info("Application quit !");
    tobbin::Engine::current().requestQuit();
}

void QuitGame_Amazon::Reactive() {
    // Each object flips its own state, so one that starts opposite to the pop-up stays opposite to
    // it.
    if (popUp)
        popUp->setActive(!popUp->activeSelf());
    for (auto& g : objToDeactive)
        if (g)
            g->setActive(!g->activeSelf());
}

void ButtonQuit::OnPress(PointerData&) {
    transform().setLocalScale(glm::vec3(1.25f));
    if (auto* sound = getComponent<tobbin::AudioSource>())
        sound->play();
    if (popUp)
        popUp->setActive(false);
}

void ButtonQuit::OnRelease(PointerData& data) {
    transform().setLocalScale(glm::vec3(1.0f));
    ITouchableAndReleaseMono::OnRelease(data);
}

} // namespace Quendle::Tobbinvale
