/*
 * Passes presses and scene events on to an Animator as a trigger or a bool. SetAnimationTouch
 * keeps the state in val, and OnEnable, Start and OnPress all reach the Animator through the same
 * lazy lookup.
 */
#include "game/touch/animation_touch.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(SetAnimationTouch) {
    t.field("val", &SetAnimationTouch::val);
    t.field("isTrigger", &SetAnimationTouch::isTrigger);
    t.field("nameAnimationTrigger", &SetAnimationTouch::nameAnimationTrigger);
    t.field("animationTarget", &SetAnimationTouch::animationTarget);
    t.field("pAnim", &SetAnimationTouch::pAnim);
}

TOBBIN_REGISTER(SetAnimationDD) {
    t.field("nameAnimationTrigger", &SetAnimationDD::nameAnimationTrigger);
    t.op("OnEvent", &SetAnimationDD::OnEvent);
}

tobbin::GameObject* SetAnimationTouch::resolveTarget() {
    // Only a target that was never set falls back to this object; an assigned one is used as it
    // is, so the caller checks for null.
    return animationTarget.assigned() ? animationTarget.get() : &gameObject();
}

tobbin::Animator* SetAnimationTouch::animator() {
    // A lookup that finds nothing is repeated on the next call, so an Animator added later is
    // still picked up.
    if (!pAnim)
        if (auto* target = resolveTarget())
            pAnim = tobbin::Ref<tobbin::Animator>(target->getComponent<tobbin::Animator>());
    return pAnim.get();
}

void SetAnimationTouch::OnEnable() {
    // A trigger has no lasting value to restore, and firing it here would play the animation
    // without a press.
    if (isTrigger)
        return;
    if (auto* an = animator())
        an->setBool(nameAnimationTrigger, val);
}

void SetAnimationTouch::OnPress(PointerData&) {
    val = !val;
    auto* an = animator();
    if (!an)
        return;
    if (isTrigger)
        an->setTrigger(nameAnimationTrigger);
    else
        an->setBool(nameAnimationTrigger, val);
}

void SetAnimationDD::OnEvent() {
    if (auto* an = getComponent<tobbin::Animator>())
        an->setTrigger(nameAnimationTrigger);
}

} // namespace Quendle::Tobbinvale
