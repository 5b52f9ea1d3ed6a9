/*
 * Seats a character on a piece of furniture and lets it go again. ActionWithCharacter stores the
 * character in pChar, points its ObjectAttach back at this seat, then places it, plays the states,
 * makes it a child of the seat and tells ActionTarget. CharacterLeaved sends the leaving message
 * and then clears those links. The seat counts as occupied exactly while pChar is set, and
 * OnEnable relies on that to seat the same character again.
 */
#include "game/characters/character_interaction.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/touch/order_me.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(CharacterInteraction) {
    t.field("positionOfEvent", &CharacterInteraction::positionOfEvent);
    t.field("changePosition", &CharacterInteraction::changePosition);
    t.field("changeRotation", &CharacterInteraction::changeRotation);
    t.field("animationName", &CharacterInteraction::animationName);
    t.field("isSpecialEventWithCharacterStuff", &CharacterInteraction::isSpecialEventWithCharacterStuff);
    t.field("specialAnimationName", &CharacterInteraction::specialAnimationName);
    t.field("stuffNeeded", &CharacterInteraction::stuffNeeded);
    t.field("AnimationOnObjectWhenPlayerEnter", &CharacterInteraction::AnimationOnObjectWhenPlayerEnter);
    t.field("AnimationOnObjectWhenPlayerLeave", &CharacterInteraction::AnimationOnObjectWhenPlayerLeave);
    t.field("stuffNeededIsTag", &CharacterInteraction::stuffNeededIsTag);
    t.field("ActionWhenPlayerEnter", &CharacterInteraction::ActionWhenPlayerEnter);
    t.field("ActionWhenPlayerLeave", &CharacterInteraction::ActionWhenPlayerLeave);
    t.field("ActionWhenPlayerEnterWithStuff", &CharacterInteraction::ActionWhenPlayerEnterWithStuff);
    t.field("ActionWhenPlayerLeaveWithStuff", &CharacterInteraction::ActionWhenPlayerLeaveWithStuff);
    t.field("ActionTarget", &CharacterInteraction::ActionTarget);
    t.field("objectTarget", &CharacterInteraction::objectTarget);
    t.field("ForceNewLayer", &CharacterInteraction::ForceNewLayer);
    t.field("NewLayer", &CharacterInteraction::NewLayer);
    t.field("newLayerVal", &CharacterInteraction::newLayerVal);
    t.field("animator", &CharacterInteraction::animator);
    t.field("pChar", &CharacterInteraction::pChar);
    t.field("pCharAttach", &CharacterInteraction::pCharAttach);
    t.op("CharacterLeaved", &CharacterInteraction::CharacterLeaved);
    t.op("PlayAnimation", &CharacterInteraction::PlayAnimation);
}

void CharacterInteraction::Start() {
    // Without a target its own object carries the furniture's animator.
    animator = (objectTarget ? objectTarget.get() : &gameObject())->getComponent<tobbin::Animator>();
    // The layer name is resolved once here, so changing NewLayer afterwards does not move
    // newLayerVal.
    if (ForceNewLayer)
        newLayerVal = tobbin::Engine::current().project().nameToLayer(NewLayer);
    // Until this is set OnEnable seats nobody, because the animator and newLayerVal would not be
    // ready yet.
    started_ = true;
}

void CharacterInteraction::OnEnable() {
    // Seated again after its block (or the furniture) was switched off and on.
    if (started_ && pChar)
        if (auto* c = pChar->getComponent<CharacterAnimationManager>())
            ActionWithCharacter(c);
}

// A part of the name is enough: "Rod" is found in "FishingRod". An empty stuffNeeded is found in
// any name, even an empty one, so the special event then applies to every character.
bool CharacterInteraction::ComesWithStuff(const CharacterAnimationManager& c) const {
    return isSpecialEventWithCharacterStuff && c.GetEquipementName().find(stuffNeeded) != std::string::npos;
}

void CharacterInteraction::SetColliderEnabled(bool on) {
    if (auto* collider = getComponent<tobbin::Collider2D>())
        collider->setEnabled(on);
}

// Calling it again with the character already seated repeats the whole seating, the message to
// ActionTarget included. OnEnable wants that; a caller that runs every step has to compare pChar
// first.
void CharacterInteraction::ActionWithCharacter(CharacterAnimationManager* pCharacter) {
    if (!pCharacter)
        return;
    GameObject& who = pCharacter->gameObject();
    // One character per seat: an area calling every physics step must not take it from the one seated.
    if (pChar && pChar.get() != &who)
        return;
    pChar = &who;
    pCharAttach = who.getComponent<ObjectAttach>();
    if (pCharAttach)
        pCharAttach->pFurniture = this;
    if (changePosition && positionOfEvent)
        who.transform().setPosition(positionOfEvent->transform().position());
    if (changeRotation && positionOfEvent)
        who.transform().setRotation(positionOfEvent->transform().rotation());
    // Decided once, so the state and the message below agree. They differ when a special text is
    // empty: an empty specialAnimationName plays no state at all, while an empty
    // ActionWhenPlayerEnterWithStuff falls back to the plain message.
    const bool withStuff = ComesWithStuff(*pCharacter);
    const std::string& state = withStuff ? specialAnimationName : animationName;
    if (!state.empty())
        pCharacter->Play(state);
    if (!AnimationOnObjectWhenPlayerEnter.empty())
        PlayAnimation(AnimationOnObjectWhenPlayerEnter);
    who.transform().setParent(&transform(), true);
    // The seat's collider stays off while it is occupied; CharacterLeaved switches it on again.
    SetColliderEnabled(false);
    if (ActionTarget) {
        if (withStuff && !ActionWhenPlayerEnterWithStuff.empty())
            ActionTarget->sendMessage(ActionWhenPlayerEnterWithStuff);
        else if (!ActionWhenPlayerEnter.empty())
            ActionTarget->sendMessage(ActionWhenPlayerEnter);
    }
    const auto& project = tobbin::Engine::current().project();
    // Without ForceNewLayer the character takes the seat's own layer. A seat lying on the "Car"
    // layer therefore gives "Car" as the last argument below, any other layer "HouseFurniture".
    const int layer = ForceNewLayer ? newLayerVal : gameObject().layer();
    OrderMe::ReplaceRecurciveLayer(&who.transform(), who.layer(), layer,
                                   layer == project.nameToLayer("Car") ? "Car" : "HouseFurniture");
}

void CharacterInteraction::CharacterLeaved() {
    // Leaving an empty seat does nothing, so a second call sends no second message.
    if (!pChar)
        return;
    if (!AnimationOnObjectWhenPlayerLeave.empty())
        PlayAnimation(AnimationOnObjectWhenPlayerLeave);
    auto* c = pChar->getComponent<CharacterAnimationManager>();
    // The character goes back under the block its ObjectAttach names, or to no parent when there
    // is none.
    if (pCharAttach && pCharAttach->currentBlock)
        pChar->transform().setParent(&pCharAttach->currentBlock->transform(), true);
    else
        pChar->transform().setParent(nullptr, true);
    if (ActionTarget) {
        // What it carries is looked up afresh: a character that sat down with the needed thing and
        // has lost it since leaves with the plain message.
        if (c && ComesWithStuff(*c) && !ActionWhenPlayerLeaveWithStuff.empty())
            ActionTarget->sendMessage(ActionWhenPlayerLeaveWithStuff);
        else if (!ActionWhenPlayerLeave.empty())
            ActionTarget->sendMessage(ActionWhenPlayerLeave);
    }
    if (pCharAttach)
        pCharAttach->pFurniture = nullptr;
    // Cleared only now, since the steps above still read both references.
    pChar = nullptr;
    pCharAttach = nullptr;
    SetColliderEnabled(true);
}

// An empty name or a missing animator makes this a no-op, as does a call before Start has found
// the animator.
void CharacterInteraction::PlayAnimation(const std::string& anim) {
    if (animator && !anim.empty())
        animator->play(anim);
}

} // namespace Quendle::Tobbinvale
