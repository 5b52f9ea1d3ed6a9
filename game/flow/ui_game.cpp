/*
 * Links the character buttons to objects in the scene and calls those characters into view. A
 * second after Start, FindCharacters fills Characters by button name; the per-character handlers
 * look their object up there and pass it to WhistleCharacter, which also accepts null.
 * WhistleCharacter wakes the character, sends it a press and a release, places it above the camera
 * and leaves its collider off until ReenableCollider has waited.
 */
#include "game/flow/ui_game.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/selectable.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/flow/echaracter.hpp"
#include "game/touch/order_me.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(UIGame) {
    t.field("ButtonsCharacter", &UIGame::ButtonsCharacter);
    t.field("Characters", &UIGame::Characters);
    t.field("ButtonCharacterON", &UIGame::ButtonCharacterON);
    t.field("ButtonCharacterOFF", &UIGame::ButtonCharacterOFF);
    t.op("OnTobbin", &UIGame::OnTobbin);
    t.op("OnEcureuil", &UIGame::OnEcureuil);
    t.op("OnLapin", &UIGame::OnLapin);
    t.op("OnRenard", &UIGame::OnRenard);
    t.op("OnCochon", &UIGame::OnCochon);
    t.op("WhistleAllCharacter", &UIGame::WhistleAllCharacter);
    t.op("OnExit", &UIGame::OnExit);
}

void UIGame::Start() {
    // One empty entry per button, so that FindCharacters can write by the button's index and a
    // click before it has run finds nobody.
    Characters.assign(ButtonsCharacter.size(), {});
    StartRoutine(FindCharacters());
}

tobbin::Routine UIGame::FindCharacters() {
    co_await tobbin::WaitSeconds(1);
    for (std::size_t i = 0; i < ButtonsCharacter.size(); ++i) {
        tobbin::Button* button = ButtonsCharacter[i].get();
        if (!button)
            continue;
        const std::string& name = button->gameObject().name();
        // A button named "BtnLapin" looks for the object "Lapin". A name of three characters or
        // fewer has nothing after the prefix and counts as a missing character.
        GameObject* character = name.size() > 3 ? GameObject::find(name.substr(3)) : nullptr;
        Characters[i] = character;
        // A button without its character can't be used, and its audio source gets the OFF clip
        // instead of the ON clip.
        if (!character)
            button->setInteractable(false);
        if (auto* sound = button->getComponent<tobbin::AudioSource>())
            sound->clip = character ? ButtonCharacterON : ButtonCharacterOFF;
    }
}

GameObject* UIGame::FindCharacter(const std::string& pName) const {
    for (auto& c : Characters)
        if (c && c->name() == pName)
            return c.get();
    return nullptr;
}

void UIGame::WhistleCharacter(GameObject* pChar) {
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!pChar || !camera)
        return;
    // The character is switched on before it gets the messages, the animation and the order below.
    if (!pChar->activeInHierarchy())
        pChar->setActive(true);
    if (auto* attach = pChar->getComponent<ObjectAttach>(); attach && attach->currentBlock)
        pChar->transform().setParent(&attach->currentBlock->transform(), true);
    // Sends a press and a release together, so the character is not left in a pressed state;
    // "Drag" is played after both.
    pChar->sendMessage("MouseDown");
    pChar->sendMessage("MouseUp");
    if (auto* animator = pChar->getComponent<tobbin::Animator>())
        animator->play("Drag");
    if (auto* order = pChar->getComponent<OrderMe>())
        order->Order();
    auto* collider = pChar->getComponent<tobbin::Collider2D>();
    // The collider must be solid again by the time it is switched back on, or the character would
    // go on falling through the ground.
    if (collider)
        collider->setIsTrigger(false);
    const glm::vec3 cam = camera->transform().position();
    // Just above the top of the view, so that it falls into view (twice the camera's height alone is the
    // middle of the view when the camera stands at 0).
    const float y = std::max(2 * cam.y, cam.y + camera->orthographicSize + kWhistleMargin);
    // With the camera at y = 0 and a size of 5 the character starts at 5.5; with the camera at 8
    // the doubled height wins and it starts at 16. Its own z is kept, so its depth does not
    // change.
    pChar->transform().setPosition({cam.x, y, pChar->transform().position().z});
    // The identity rotation stands the character upright, however it was lying before.
    pChar->transform().setRotation(glm::quat(1, 0, 0, 0));
    if (collider) {
        // It falls through everything for a moment.
        collider->setEnabled(false);
        StartRoutine(ReenableCollider(collider));
    }
}

tobbin::Routine UIGame::ReenableCollider(tobbin::Ref<tobbin::Collider2D> collider) {
    co_await tobbin::WaitSeconds(0.8);
    // The collider may have been destroyed during the wait, so the reference is checked again.
    if (collider)
        collider->setEnabled(true);
}

// Entries whose character was not found are skipped; the others are all placed at the same point
// above the camera.
void UIGame::WhistleAllCharacter() {
    for (auto& c : Characters)
        if (c)
            WhistleCharacter(c.get());
}

void UIGame::OnTobbin() {
    // The lookup goes by the enumerator's name, so the object in the scene must be named exactly
    // like it; otherwise FindCharacter gives null and nothing happens.
    WhistleCharacter(FindCharacter(tobbin::enumName(Echaracter::Tobbin)));
}
void UIGame::OnEcureuil() {
    WhistleCharacter(FindCharacter(tobbin::enumName(Echaracter::Ecureuil)));
}
void UIGame::OnLapin() {
    WhistleCharacter(FindCharacter(tobbin::enumName(Echaracter::Lapin)));
}
void UIGame::OnRenard() {
    WhistleCharacter(FindCharacter(tobbin::enumName(Echaracter::Renard)));
}
void UIGame::OnCochon() {
    WhistleCharacter(FindCharacter(tobbin::enumName(Echaracter::Cochon)));
}

void UIGame::OnExit() {
    // Loaded by the frame loop, after this click has been handled.
    tobbin::Engine::current().scenes().loadSceneAsync("Menu");
}

} // namespace Quendle::Tobbinvale
