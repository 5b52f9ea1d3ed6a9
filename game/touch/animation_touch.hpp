#pragma once
// Taps that drive a state machine. SetAnimationTouch flips its value on every press and either fires the
// trigger of its name or sets the bool of its name to the new value; as a bool it writes the value again
// whenever it is enabled, so the state machine shows the stored state after its block comes back. The
// target and its state machine are found on first need (a press may come before Start); without a state
// machine only the value flips. SetAnimationDD fires its trigger from a scene event.

#include "engine/anim/animator.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class SetAnimationTouch : public ITouchableMono {
    TOBBIN_TYPE(SetAnimationTouch, ITouchableMono)
    bool val = false;
    bool isTrigger = true;
    std::string nameAnimationTrigger = "Click";
    tobbin::Ref<tobbin::GameObject> animationTarget; // its own object when never set
    tobbin::Ref<tobbin::Animator> pAnim;

    bool IsOpen() const { return val; }
    const std::string& NameAnimationTrigger() const { return nameAnimationTrigger; }
    tobbin::GameObject* AnimationTarget() { return resolveTarget(); }

    void OnEnable() override;
    void Start() override { animator(); }
    void OnPress(PointerData& data) override;

private:
    tobbin::GameObject* resolveTarget();
    tobbin::Animator* animator();
};

class SetAnimationDD : public tobbin::Component {
    TOBBIN_TYPE(SetAnimationDD, tobbin::Component)
    std::string nameAnimationTrigger = "Drag";
    const std::string& NameAnimationTrigger() const { return nameAnimationTrigger; }
    void OnEvent();
};

} // namespace Quendle::Tobbinvale
