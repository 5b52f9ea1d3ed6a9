#pragma once
// Every movable thing of the town (food, toys, hats, tools and the characters themselves): it follows the
// finger, remembers the character holding it and its street block, and comes back when it falls out of the
// world.

#include "engine/anim/animator.hpp"
#include "engine/core/signal.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/touch/order_me.hpp"
#include "game/touch/touchable_bases.hpp"
#include "game/town/rangement.hpp"

#include <glm/vec2.hpp>

namespace Quendle::Tobbinvale {

class CharacterInteraction;
class LightDetector;

class ObjectAttach : public IDragableMono {
    TOBBIN_TYPE(ObjectAttach, IDragableMono)

    tobbin::Ref<CharacterAnimationManager> owner;
    tobbin::Ref<tobbin::Animator> pAnimator;
    // It has "Default" and "Using" states to switch on ownership.
    bool playUseOnPlayer = false;
    bool ResetRotation = true;
    bool ChangeColorOnClick = true;
    bool ChangeScaleOnClick = true;
    // The storage it lies in.
    tobbin::Ref<Rangement> Storage;
    // The lit room it stands in.
    tobbin::Ref<LightDetector> room;
    bool IsDraging = false;
    tobbin::Ref<NightByBlocks> currentBlock;
    // For a character: the seat it is in.
    tobbin::Ref<CharacterInteraction> pFurniture;
    float repopLimit = -10;
    glm::vec2 offsetRepop{0, 5};
    tobbin::Ref<OrderMe> pOrder;
    // Called at the press and at the release (food held near a character listens).
    tobbin::Signal<> dragStartCallBack;
    tobbin::Signal<> dragEndCallBack;

    CharacterAnimationManager* Owner() const { return owner.get(); }
    void SetOwner(CharacterAnimationManager* c);
    LightDetector* Room() const;
    // Leaving a room gives the thing its block's light again.
    void SetRoom(LightDetector* r);
    // Leaves its room (the room's other things repainted too when refresh) and takes its block's light.
    void RoomRelease(bool refresh);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnPress(PointerData& data) override { OnTouch(data); }
    void OnDrag(PointerData& data) override;
    void OnRelease(PointerData& data) override;
    void OnTouch(PointerData& data);

protected:
    // Without a block given, the one it was placed in.
    void FindBlock();
    virtual void AttachToCharacter();
    virtual void DetachFromCharacter() {}

private:
    tobbin::Routine RefreshAfterRelease();
    // Where it comes back to when it has no block.
    glm::vec3 startPosition_{0.0f};
};

} // namespace Quendle::Tobbinvale
