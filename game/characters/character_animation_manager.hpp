#pragma once
// A character of the town. It does not walk by itself: the finger and physics move it, and this controller
// keeps its animation state machine informed (speed, falling, floor, drag, what it holds, whether it is
// stored) and reacts to what it touches: food is eaten, instruments played, hats worn, tools and other
// things carried; water makes it swim and mud plays in the mud.

#include "engine/anim/animator.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/character_enums.hpp"
#include "game/characters/character_personnality.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class CharacterInteraction;
class TriggerBackFromPlayer;

class CharacterAnimationManager : public IDragableMono {
    TOBBIN_TYPE(CharacterAnimationManager, IDragableMono)

    float UmbrellaGravityCoef = 0;
    float OriginalGravity = 1;
    tobbin::Ref<tobbin::GameObject> RefHat;
    tobbin::Ref<tobbin::GameObject> RefCarry;
    tobbin::Ref<tobbin::GameObject> FxWater;
    tobbin::Ref<tobbin::GameObject> Equipement;
    tobbin::Ref<tobbin::GameObject> currentHat;
    std::int32_t CharacterIsStored = 0;
    std::int32_t CharacterCostumeID = 0;
    std::int32_t CharacterToolID = 0;
    std::int32_t CharacterInstrumentID = 0;
    Floor FloorID = Floor::None;
    bool isDraging = false;
    tobbin::Ref<TriggerBackFromPlayer> triggerPlayer;
    tobbin::Ref<tobbin::SpriteRenderer> _refHat;
    tobbin::Ref<tobbin::Animator> animator;
    tobbin::Ref<CharacterPersonnality> pPersonnality;
    std::int32_t nbFoodEat = 0;
    tobbin::Ref<tobbin::Rigidbody2D> _rigidBody;
    std::uint32_t layerMaskInside = 0, layerMaskOutside = 0;
    std::int32_t layerInside = -1;
    std::string waterTag = "Water";
    tobbin::Ref<tobbin::Collider2D> lastFloor;

    // Length of the floor ray, and the distance written when it meets nothing.
    static constexpr float kFloorRay = 50, kNoFloor = 200;

    bool IsDraging() const { return isDraging; }

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnPress(PointerData&) override { MouseDown(); }
    void OnRelease(PointerData& data) override;
    void OnCollisionEnter2D(const tobbin::Collision2D& collision) override;

    void MouseDown();
    void MouseUp();
    // Offered by a thing's take-me trigger coll (its parent is the thing).
    void TriggerBack(tobbin::GameObject* coll);
    void EquipStuff(tobbin::GameObject* pGO);
    void EquipHat(tobbin::GameObject* pHat);
    void SetCharacterStorageID(bool isFrigo);
    // The floor type an area imposes (the floor trigger below is read afresh afterwards).
    void ForceFloor(int floorType);
    void Play(const std::string& pAnimName);
    // Makes the body dynamic again (for animation events).
    void SetKinematic();
    bool IsInInterraction() const;
    // The seat it is in: the one its trigger met, or one that seated it by other means.
    CharacterInteraction* Furniture() const;
    std::string GetEquipementName() const;
    // Every renderer under pTarget gets this order and the body sprite's sorting layer.
    void ChangeObjectOrder(tobbin::GameObject* pTarget, int order) const;

    // The body's picture (the character's second child), or null.
    tobbin::SpriteRenderer* BodySprite() const;

private:
    // The fifth food since the last tummy ache gives one; at a seat it eats seated (true).
    bool Eat(tobbin::GameObject& food);
    void ReadFloor();
    void SetFloorType(int value);
    // Puts a thing back into the street: solid, dynamic, free, in its block.
    void Drop(tobbin::GameObject& thing) const;
    // Makes a thing a kinematic trigger at the anchor, held by this character.
    void Hold(tobbin::GameObject& thing, tobbin::GameObject& anchor);
    void MuteEquipement(bool mute) const;
    void WriteItems();
    bool Carries(std::string_view what) const;
};

} // namespace Quendle::Tobbinvale
