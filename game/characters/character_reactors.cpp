/*
 * Makes characters react to places, to food and to the seat they take. Areas and rays call Play on
 * the characters they meet, and an area can also seat them, force a floor or take their equipment
 * away. FoodWaiting keeps the IsFoodInRange flag of the animators up to date through a list of
 * characters that all foods share. EnableObjectWithCharacter swaps two sets of objects according
 * to who sits in its seat.
 */
#include "game/characters/character_reactors.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/object_attach.hpp"
#include "game/touch/character_tag.hpp"
#include "game/touch/drag.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(CharacterAnimationArea) {
    t.field("animationToPlay", &CharacterAnimationArea::animationToPlay);
    t.field("UnEquipStuff", &CharacterAnimationArea::UnEquipStuff);
    t.field("characterInteraction", &CharacterAnimationArea::characterInteraction);
    t.field("ForceFloorType", &CharacterAnimationArea::ForceFloorType);
    t.field("floorType", &CharacterAnimationArea::floorType);
    t.field("lastChar", &CharacterAnimationArea::lastChar);
    t.field("pAnim", &CharacterAnimationArea::pAnim);
}

TOBBIN_REGISTER(CharacterAnimationRayCast) {
    t.field("updateFrequency", &CharacterAnimationRayCast::updateFrequency);
    t.field("animationName", &CharacterAnimationRayCast::animationName);
    t.field("isRunning", &CharacterAnimationRayCast::isRunning);
    t.field("characterOutsideLayer", &CharacterAnimationRayCast::characterOutsideLayer);
}

TOBBIN_REGISTER(FoodWaiting) {
    t.field("distance", &FoodWaiting::distance);
}

TOBBIN_REGISTER(EnableObjectWithCharacter) {
    t.field("pObjCochon", &EnableObjectWithCharacter::pObjCochon);
    t.field("pObjOther", &EnableObjectWithCharacter::pObjOther);
    t.field("characterInteraction", &EnableObjectWithCharacter::characterInteraction);
    t.op("CharacterEnter", &EnableObjectWithCharacter::CharacterEnter);
}

// ---- the area ---------------------------------------------------------------------------------------------

void CharacterAnimationArea::OnEnable() {
    auto* own = getComponent<tobbin::Collider2D>();
    if (!own)
        return;
    // The search covers the upright box around the collider on all layers, so a body just outside
    // a round or turned shape is woken too.
    const tobbin::Bounds2D b = own->bounds();
    for (tobbin::Collider2D* c :
         tobbin::Physics2D::OverlapAreaAll(b.min(), b.max(), ~0u, tobbin::QueryTriggerInteraction::Ignore))
        if (tobbin::Rigidbody2D* body = c->attachedRigidbody())
            body->WakeUp();
}

void CharacterAnimationArea::OnTriggerStay2D(tobbin::Collider2D& other) {
    GameObject& go = other.gameObject();
    if (!IsCharacter(go))
        return;
    // A character whose gravity scale is zero or less is left alone, whatever else the area would
    // do to it.
    auto* body = go.getComponent<tobbin::Rigidbody2D>();
    if (!body || body->gravityScale() <= 0)
        return;
    // The component is looked up only when a different character comes by, as this runs on every
    // physics step of the overlap.
    if (lastChar.get() != &go) {
        lastChar = &go;
        pAnim = go.getComponent<CharacterAnimationManager>();
    }
    CharacterAnimationManager* c = pAnim.get();
    // Nothing happens to a character still in the hand; the area acts on the first step after it
    // is let go.
    if (!c || c->IsDraging())
        return;
    if (ForceFloorType)
        c->ForceFloor(floorType);
    // Comparing with pChar keeps the seating and its message from repeating every step. When
    // someone else is seated the call is made, but the seat refuses it.
    if (characterInteraction && characterInteraction->pChar.get() != &go)
        characterInteraction->ActionWithCharacter(c);
    // This comes after the seating, so a state named here is asked for after the seat's own one;
    // leave it empty to keep the seat's.
    if (!animationToPlay.empty())
        c->Play(animationToPlay);
    if (UnEquipStuff && c->Equipement)
        c->EquipStuff(nullptr);
}

// ---- the ray ----------------------------------------------------------------------------------------------

void CharacterAnimationRayCast::OnEnable() {
    characterOutsideLayer = tobbin::Engine::current().project().nameToLayer("CharacterOutside");
    // Set before the routine starts, because Cast ends as soon as it finds this false.
    isRunning = true;
    routine_ = StartRoutine(Cast());
}

void CharacterAnimationRayCast::OnDisable() {
    isRunning = false;
    StopRoutine(routine_); // switched on again soon after, it must not cast twice as often
}

tobbin::Routine CharacterAnimationRayCast::Cast() {
    while (isRunning) {
        // The rate becomes a pause: 0.5 rays per second waits 2 seconds, 4 waits 0.25. Zero or
        // less also waits 2 seconds and so never divides by zero. The first ray falls one pause
        // after enabling.
        co_await tobbin::WaitSeconds(updateFrequency > 0 ? 1.0 / updateFrequency : 2.0);
        // Shifting by a number outside 0 to 31 would be undefined. The wait stands above this
        // test, so skipping the ray does not make the loop spin.
        if (characterOutsideLayer < 0 || characterOutsideLayer > 31)
            continue;
        const glm::vec3 p = transform().position();
        // The ray goes straight down for kLength units and reports every hit, triggers included,
        // so characters below one another all react.
        for (auto& hit :
             tobbin::Physics2D::RaycastAll({p.x, p.y}, {0, -1}, kLength, 1u << characterOutsideLayer,
                                           tobbin::QueryTriggerInteraction::Collide))
            if (auto* c = hit.collider ? hit.collider->gameObject().getComponent<CharacterAnimationManager>()
                                       : nullptr)
                c->Play(animationName);
    }
}

// ---- food held near ---------------------------------------------------------------------------------------

std::vector<tobbin::Ref<CharacterAnimationManager>>& FoodWaiting::characters() {
    static std::vector<tobbin::Ref<CharacterAnimationManager>> list;
    return list;
}

void FoodWaiting::FindCharacters() {
    auto& list = characters();
    // References to destroyed characters go first; the scene is searched again only if that leaves
    // the list empty.
    std::erase_if(list, [](const auto& r) { return !r; });
    if (!list.empty())
        return;
    for (auto* c : tobbin::FindObjectsOfType<CharacterAnimationManager>())
        list.emplace_back(c);
}

// The callbacks are hooked up here because the component then switches itself off: they are what
// turns it on when the drag starts. ObjectAttach is asked only when there is no IsDragDrop.
void FoodWaiting::Awake() {
    auto on = [this] { setEnabled(true); };
    auto off = [this] { setEnabled(false); };
    if (auto* drag = getComponent<IsDragDrop>()) {
        drag->dragStartCallBack.add(*this, on);
        drag->dragEndCallBack.add(*this, off);
    } else if (auto* attach = getComponent<ObjectAttach>()) {
        attach->dragStartCallBack.add(*this, on);
        attach->dragEndCallBack.add(*this, off);
    }
    setEnabled(false);
}

void FoodWaiting::Start() {
    FindCharacters();
}

void FoodWaiting::FixedUpdate() {
    const glm::vec3 p = transform().position();
    for (auto& r : characters()) {
        tobbin::Animator* a = r ? r->animator.get() : nullptr;
        if (!a)
            continue;
        const glm::vec3 q = r->transform().position();
        // Depth is left out and the limit counts as near: food at (0, 0) and a character at (3, 4)
        // are 5 apart, which is within a distance of 5.
        const bool near = glm::distance(glm::vec2(p.x, p.y), glm::vec2(q.x, q.y)) <= distance;
        // The flag is written only when it changes, not on every physics step.
        if (near != a->getBool("IsFoodInRange"))
            a->setBool("IsFoodInRange", near);
    }
}

// FixedUpdate no longer runs once the food is let go, so without this a mouth opened by it would
// stay open.
void FoodWaiting::CloseMouths() {
    for (auto& r : characters())
        if (tobbin::Animator* a = r ? r->animator.get() : nullptr)
            a->setBool("IsFoodInRange", false);
}

// ---- furniture for one character --------------------------------------------------------------------------

void EnableObjectWithCharacter::Start() {
    // Until someone sits down the objects for the other characters are shown.
    Show(false);
}

void EnableObjectWithCharacter::Show(bool cochon) {
    for (auto& o : pObjCochon)
        if (o)
            o->setActive(cochon);
    for (auto& o : pObjOther)
        if (o)
            o->setActive(!cochon);
}

void EnableObjectWithCharacter::CharacterEnter() {
    StartRoutine(ShowAfterStep());
}

tobbin::Routine EnableObjectWithCharacter::ShowAfterStep() {
    // The seat is read one physics step after the message, so what counts is who sits there by
    // then.
    co_await tobbin::FixedStep();
    // The seated character (the seat's first child is its own anchor, not the character).
    const tobbin::Transform* who = characterInteraction ? characterInteraction->Character() : nullptr;
    // An empty seat, or no seat at all, shows the same objects as any character not named
    // "Cochon".
    Show(who && who->gameObject().name() == "Cochon");
}

} // namespace Quendle::Tobbinvale
