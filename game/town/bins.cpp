/*
 * Destroys things that are thrown away and makes new copies of them. GarbageManager takes a tagged
 * thing handed to TriggerBack and counts it, while Jeter watches food in its trigger until it is
 * let go. Jetable clones its own object, and JetableSource asks for such a clone on a press,
 * keeping references that show how many are left.
 */
#include "game/town/bins.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/characters/object_attach.hpp"
#include "game/touch/audio_touch.hpp"
#include "game/touch/drag.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(GarbageManager) {
    t.field("nbObjectsRequiereToTrigger", &GarbageManager::nbObjectsRequiereToTrigger);
    t.field("nbState", &GarbageManager::nbState);
    t.field("nbObjects", &GarbageManager::nbObjects);
    t.field("currentState", &GarbageManager::currentState);
    t.field("pAnim", &GarbageManager::pAnim);
    t.field("pAudioTouch", &GarbageManager::pAudioTouch);
    t.op("ResetState", &GarbageManager::ResetState);
}

TOBBIN_REGISTER(Jeter) {}

TOBBIN_REGISTER(Jetable) {
    t.field("Spot", &Jetable::Spot);
    t.field("initPos", &Jetable::initPos);
    t.op("RepopOnSpot", &Jetable::RepopOnSpot);
}

TOBBIN_REGISTER(JetableSource) {
    t.field("original", &JetableSource::original);
    t.field("maxCopies", &JetableSource::maxCopies);
}

void GarbageManager::Start() {
    if (!pAnim)
        pAnim = getComponent<tobbin::Animator>();
}

bool GarbageManager::TriggerBack(GameObject* coll, bool isParentColl) {
    // With isParentColl the given object is itself the thing; otherwise its parent is. A null
    // object ends in the refusal below.
    GameObject* thing = isParentColl ? coll : (coll ? coll->parent() : nullptr);
    if (!thing || thing->tag().find("Jetable") == std::string::npos || currentState >= nbState)
        return false;
    tobbin::Destroy(thing);
    // With 3 things a state and 5 states, the third thing sets nbObjects back to 0 and
    // currentState to 1; the fifteenth makes it 5, and the sixteenth is refused by the test above.
    if (++nbObjects >= nbObjectsRequiereToTrigger) {
        nbObjects = 0;
        ++currentState;
    }
    if (!pAudioTouch)
        pAudioTouch = getComponent<PlayAudioTouch>();
    if (pAudioTouch)
        pAudioTouch->OnTouch();
    if (pAnim)
        pAnim->setTrigger("Obj");
    gameObject().sendMessage("StartSquash");
    return true;
}

void GarbageManager::ResetState() {
    nbObjects = 0;
    currentState = 0;
}

void Jeter::OnTriggerStay2D(tobbin::Collider2D& other) {
    GameObject& food = other.gameObject();
    // Food already waiting to be destroyed is skipped, so one piece does not set off the animation
    // again.
    if (food.tag().find("Food") == std::string::npos || food.destroyPending())
        return;
    // Town things are dragged by their ObjectAttach, other things by an IsDragDrop.
    auto* drag = food.getComponent<IsDragDrop>();
    auto* attach = food.getComponent<ObjectAttach>();
    // Food with neither drag component is left alone; food with both must be free of both drags.
    if ((!drag && !attach) || (drag && drag->draging()) || (attach && attach->IsDraging))
        return;
    if (auto* anim = getComponent<tobbin::Animator>())
        anim->setTrigger("Click");
    tobbin::Destroy(&food);
}

void Jetable::Awake() {
    initPos = transform().position();
    awake_ = true;
}

void Jetable::RepopOnSpot() {
    MakeCopy();
}

GameObject* Jetable::MakeCopy() {
    // A kept original that was never switched on stands where it was made.
    const glm::vec3 at = Spot ? Spot->transform().position() : awake_ ? initPos : transform().position();
    GameObject* clone = tobbin::Instantiate(gameObject(), at, transform().rotation(), transform().parent());
    clone->setName(gameObject().name());
    // The original may be switched off, and the copy has to show all the same.
    clone->setActive(true);
    return clone;
}

void JetableSource::OnPress(PointerData&) {
    // Empty references go before the count. With maxCopies 4 and one of four copies gone, the size
    // drops to 3 and this press makes another.
    std::erase_if(made_, [](const tobbin::Ref<GameObject>& g) { return !g; });
    Jetable* kept = original.get();
    if (!kept)
        tobbin::log::warnf("{}: no original to make again", gameObject().toString());
    else if (static_cast<int>(made_.size()) < maxCopies)
        made_.emplace_back(kept->MakeCopy());
}

} // namespace Quendle::Tobbinvale
