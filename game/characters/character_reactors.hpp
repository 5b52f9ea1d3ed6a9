#pragma once
// Places and things that make characters react: an area that plays a state on the characters standing in
// it (a dance floor, a splash zone), a ray that does the same from above now and then, food held near a
// character (its mouth opens), and furniture that shows things for one character only.

#include "engine/core/routine.hpp"
#include "game/characters/character_animation_manager.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class CharacterInteraction;

class CharacterAnimationArea : public tobbin::Component {
    TOBBIN_TYPE(CharacterAnimationArea, tobbin::Component)
    std::string animationToPlay;
    bool UnEquipStuff = false;
    tobbin::Ref<CharacterInteraction> characterInteraction;
    bool ForceFloorType = false;
    int floorType = -1;
    tobbin::Ref<tobbin::GameObject> lastChar;
    tobbin::Ref<CharacterAnimationManager> pAnim;

    // Wakes the resting bodies it covers: physics reports no overlap with a body that sleeps.
    void OnEnable() override;
    void OnTriggerStay2D(tobbin::Collider2D& other) override;
};

class CharacterAnimationRayCast : public tobbin::Component {
    TOBBIN_TYPE(CharacterAnimationRayCast, tobbin::Component)
    float updateFrequency = 0.5f; // rays per second
    std::string animationName;
    bool isRunning = false;
    int characterOutsideLayer = -1;

    static constexpr float kLength = 20;

    void OnEnable() override;
    void OnDisable() override;

private:
    tobbin::Routine Cast();
    tobbin::RoutineHandle routine_;
};

// Beside a draggable food: enabled only while the food is in the hand.
class FoodWaiting : public tobbin::Component {
    TOBBIN_TYPE(FoodWaiting, tobbin::Component)
    float distance = 5;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override { CloseMouths(); }
    void OnDestroy() override { CloseMouths(); }

private:
    // The characters of the town, shared by every food; refilled once none of them is left (a new town).
    static std::vector<tobbin::Ref<CharacterAnimationManager>>& characters();
    static void FindCharacters();
    void CloseMouths();
};

class EnableObjectWithCharacter : public tobbin::Component {
    TOBBIN_TYPE(EnableObjectWithCharacter, tobbin::Component)
    std::vector<tobbin::Ref<tobbin::GameObject>> pObjCochon;
    std::vector<tobbin::Ref<tobbin::GameObject>> pObjOther;
    tobbin::Ref<CharacterInteraction> characterInteraction;

    void Start() override;
    void CharacterEnter();

private:
    tobbin::Routine ShowAfterStep();
    void Show(bool cochon);
};

} // namespace Quendle::Tobbinvale
