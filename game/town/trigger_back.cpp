#include "game/town/trigger_back.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/character_animation_manager.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(TriggerBack) {
    t.field("isLock", &TriggerBack::isLock);
}

TOBBIN_REGISTER(TriggerBackFromPlayer) {
    t.field("Owner", &TriggerBackFromPlayer::Owner);
    t.field("pChar", &TriggerBackFromPlayer::pChar);
    t.field("isLock", &TriggerBackFromPlayer::isLock);
}

void TriggerBack::Contact(tobbin::Collider2D& other) {
    if (isLock)
        return;
    // Storage furniture (tag "Rangement") comes with the houses; until then only characters take things.
    if (other.gameObject().tag().find("Player") == std::string::npos)
        return;
    if (auto* character = other.gameObject().getComponent<CharacterAnimationManager>())
        character->TriggerBack(&gameObject());
    gameObject().setActive(false);
    isLock = true;
}

void TriggerBackFromPlayer::Start() {
    pChar = gameObject().getComponentInParent<CharacterAnimationManager>(true);
}

void TriggerBackFromPlayer::OnEnable() {
    isLock = false;
    if (pChar)
        if (auto* body = pChar->getComponent<tobbin::Rigidbody2D>())
            body->setIsKinematic(false);
}

void TriggerBackFromPlayer::Contact(tobbin::Collider2D& other) {
    if (isLock || !pChar)
        return;
    // Furniture without a seat of its own is told by message; seats and storage arrive with the houses.
    if (other.gameObject().tag().find("Furniture") != std::string::npos) {
        other.gameObject().sendMessage("CharacterInteraction", tobbin::Ref<tobbin::Object>(pChar.get()));
        isLock = true;
    }
}

} // namespace Quendle::Tobbinvale
