/*
 * Turns trigger contacts into offers: a movable thing offers itself to a character or a storage,
 * and a character offers itself to furniture or a storage. Enter and stay events both lead to
 * Contact, so isLock is what keeps one overlap from making the offer again and again. Enabling the
 * trigger clears the lock and starts a new round.
 */
#include "game/town/trigger_back.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/touch/character_tag.hpp"
#include "game/town/rangement.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(TriggerBack) {
    t.field("isLock", &TriggerBack::isLock);
}

TOBBIN_REGISTER(TriggerBackFromPlayer) {
    t.field("Owner", &TriggerBackFromPlayer::Owner);
    t.field("pChar", &TriggerBackFromPlayer::pChar);
    t.field("isLock", &TriggerBackFromPlayer::isLock);
}

namespace {
bool contains(const std::string& tag, std::string_view part) {
    return tag.find(part) != std::string::npos;
}
} // namespace

void TriggerBack::Contact(tobbin::Collider2D& other) {
    if (isLock)
        return;
    GameObject& o = other.gameObject();
    if (IsCharacter(o)) {
        if (auto* character = o.getComponent<CharacterAnimationManager>())
            character->TriggerBack(&gameObject());
    } else if (contains(o.tag(), "Rangement")) {
        // With false the storage takes this trigger's parent, which is the movable thing.
        if (auto* storage = o.getComponent<Rangement>())
            storage->TriggerBack(&gameObject(), false);
    } else {
        return;
    }
    // Switched off whether or not it was taken; the thing's next drop arms it again.
    gameObject().setActive(false);
    // Set after switching off, because OnDisable clears the lock.
    isLock = true;
}

void TriggerBackFromPlayer::Start() {
    pChar = gameObject().getComponentInParent<CharacterAnimationManager>(true);
}

void TriggerBackFromPlayer::OnEnable() {
    isLock = false;
    // Undoes the kinematic state that a seat or storage gave the body, so the character moves
    // freely again.
    if (pChar)
        if (auto* body = pChar->getComponent<tobbin::Rigidbody2D>())
            body->setIsKinematic(false);
}

void TriggerBackFromPlayer::Contact(tobbin::Collider2D& other) {
    if (isLock || !pChar)
        return;
    GameObject& o = other.gameObject();
    if (contains(o.tag(), "Furniture")) {
        auto* seat = o.getComponent<CharacterInteraction>();
        if (!seat) {
            // Without the component the furniture is told by message. The trigger stays active in
            // this case, and only the lock stops repeats.
            o.sendMessage("CharacterInteraction", tobbin::Ref<tobbin::Object>(pChar.get()));
        } else {
            if (seat->pChar && seat->pChar.get() != &pChar->gameObject())
                return; // taken by another character
            Owner = seat;
            // Held equipment is kept only if its name contains what the seat needs: with "Cup"
            // needed, "RedCup" stays in hand and "Ball" is put away. A seat that needs nothing
            // clears the hands too.
            if (seat->stuffNeeded.empty() || !contains(pChar->GetEquipementName(), seat->stuffNeeded))
                pChar->EquipStuff(nullptr);
            seat->ActionWithCharacter(pChar.get());
            if (auto* body = pChar->getComponent<tobbin::Rigidbody2D>()) {
                body->setIsKinematic(true);
                body->setVelocity({0, 0});
            }
            gameObject().setActive(false);
        }
    } else if (contains(o.tag(), "Rangement")) {
        auto* storage = o.getComponent<Rangement>();
        if (!storage)
            return;
        pChar->EquipStuff(nullptr);
        // The hands are emptied before the answer is known. If the storage refuses, the trigger
        // stays active and the body untouched.
        if (storage->TriggerBack(&gameObject(), false)) {
            gameObject().setActive(false);
            if (auto* body = pChar->getComponent<tobbin::Rigidbody2D>())
                body->setIsKinematic(true);
            pChar->SetCharacterStorageID(storage->IsFridge());
        }
    } else {
        return;
    }
    // A refused storage offer also ends here, so it is not repeated until the trigger is enabled
    // or disabled.
    isLock = true;
}

} // namespace Quendle::Tobbinvale
