#pragma once
// A seat on a piece of furniture (a bench, a swing, a table, a photo board): it holds one character at a
// time, plays the character's state and its own, tells the scene when a character sits down or leaves, and
// seats the character again when it is enabled again with one in it.

#include "engine/anim/animator.hpp"
#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class CharacterAnimationManager;
class ObjectAttach;

class CharacterInteraction : public tobbin::Component {
    TOBBIN_TYPE(CharacterInteraction, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> positionOfEvent;
    bool changePosition = true;
    bool changeRotation = false;
    std::string animationName;
    bool isSpecialEventWithCharacterStuff = false;
    std::string specialAnimationName;
    std::string stuffNeeded;
    std::string AnimationOnObjectWhenPlayerEnter;
    std::string AnimationOnObjectWhenPlayerLeave;
    bool stuffNeededIsTag = false;
    std::string ActionWhenPlayerEnter;
    std::string ActionWhenPlayerLeave;
    std::string ActionWhenPlayerEnterWithStuff;
    std::string ActionWhenPlayerLeaveWithStuff;
    tobbin::Ref<tobbin::GameObject> ActionTarget;
    tobbin::Ref<tobbin::GameObject> objectTarget;
    bool ForceNewLayer = false;
    std::string NewLayer;
    int newLayerVal = 0;
    tobbin::Ref<tobbin::Animator> animator;
    tobbin::Ref<tobbin::GameObject> pChar;
    tobbin::Ref<ObjectAttach> pCharAttach;

    bool IsContainingChar() const { return static_cast<bool>(pChar); }
    tobbin::Transform* Character() const { return pChar ? &pChar->transform() : nullptr; }

    void Start() override;
    void OnEnable() override;

    // Seats the character; a different character is refused while one is seated.
    void ActionWithCharacter(CharacterAnimationManager* pCharacter);
    void CharacterLeaved();
    void PlayAnimation(const std::string& anim);
    // The character carries what this furniture's special event needs.
    bool ComesWithStuff(const CharacterAnimationManager& c) const;

private:
    void SetColliderEnabled(bool on);
    bool started_ = false;
};

} // namespace Quendle::Tobbinvale
