/*
 * Carries a thing through press, drag and release and keeps its holder, storage, room and block in
 * step. A press takes it out of everything but the block, a drag moves it, and a release arms its
 * triggers and settles its light. The holder changes only in SetOwner, which also switches the
 * animation state and calls the attach or detach hook. The colour comes from the holder's body,
 * from the room or, with neither, from the block.
 */
#include "game/characters/object_attach.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/light_detector.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/touch/depth.hpp"
#include "game/town/trigger_back.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(ObjectAttach) {
    t.field("owner", &ObjectAttach::owner);
    t.field("pAnimator", &ObjectAttach::pAnimator);
    t.field("playUseOnPlayer", &ObjectAttach::playUseOnPlayer);
    t.field("ResetRotation", &ObjectAttach::ResetRotation);
    t.field("ChangeColorOnClick", &ObjectAttach::ChangeColorOnClick);
    t.field("ChangeScaleOnClick", &ObjectAttach::ChangeScaleOnClick);
    t.field("Storage", &ObjectAttach::Storage);
    t.field("room", &ObjectAttach::room);
    t.field("IsDraging", &ObjectAttach::IsDraging);
    t.field("currentBlock", &ObjectAttach::currentBlock);
    t.field("pFurniture", &ObjectAttach::pFurniture);
    t.field("repopLimit", &ObjectAttach::repopLimit);
    t.field("offsetRepop", &ObjectAttach::offsetRepop);
    t.field("pOrder", &ObjectAttach::pOrder);
    t.op("RoomRelease", &ObjectAttach::RoomRelease);
}

void ObjectAttach::Awake() {
    startPosition_ = transform().position();
}

void ObjectAttach::Start() {
    // Without the flag pAnimator stays as given; the other methods test the pointer, not the flag,
    // before they play a state.
    if (playUseOnPlayer)
        pAnimator = getComponent<tobbin::Animator>();
    pOrder = getComponent<OrderMe>();
    FindBlock();
}

void ObjectAttach::FindBlock() {
    if (!currentBlock)
        currentBlock = gameObject().getComponentInParent<NightByBlocks>(true);
}

void ObjectAttach::OnTouch(PointerData&) {
    if (ResetRotation && transform().eulerAngles() != glm::vec3(0))
        transform().setEulerAngles(glm::vec3(0));
    if (ChangeScaleOnClick)
        transform().setLocalScale(glm::vec3(1.25f));
    // The holder's slot is emptied first, then SetOwner(nullptr) clears the link from this side
    // and runs DetachFromCharacter. A tag containing "Costume" picks the hat slot, any other tag
    // the slot for held things.
    if (CharacterAnimationManager* c = Owner()) {
        if (tag().find("Costume") != std::string::npos)
            c->EquipHat(nullptr);
        else
            c->EquipStuff(nullptr);
        SetOwner(nullptr);
        if (pAnimator)
            pAnimator->play("Default");
    }
    if (Storage) {
        Storage->Release(&gameObject());
        Storage = nullptr;
        if (pOrder)
            pOrder->Order();
    }
    RoomRelease(true);
    if (!currentBlock)
        tobbin::log::error("Error : object " + gameObject().name() + "doesn't have currentBlock defined");
    else if (ChangeColorOnClick)
        NightByBlocks::SwitchColor(&gameObject(), NightByBlocks::kDay, false, false);
    // Set before the listeners run, so they find the thing dragged and already without holder,
    // storage or room.
    IsDraging = true;
    dragStartCallBack();
}

void ObjectAttach::OnDrag(PointerData& data) {
    if (tobbin::Camera* cam = CameraExt::main()) {
        const glm::vec3 w = cam->screenToWorldPoint(glm::vec3(data.PointerPos(), 0));
        // z is kept, so a drag leaves its depth alone. Without a main camera it stays put, but the
        // base still gets the drag.
        transform().setPosition({w.x, w.y, transform().position().z});
    }
    IDragableMono::OnDrag(data);
}

void ObjectAttach::OnRelease(PointerData& data) {
    if (ChangeScaleOnClick)
        transform().setLocalScale(glm::vec3(1));
    IsDraging = false;
    // Its take-me triggers switch themselves off at their first contact, taken or not; the thing can be
    // given again after every drop. (Armed at release, not at press: at press it still overlaps the
    // character it was taken from.)
    for (auto* trigger : gameObject().getComponentsInChildren<TriggerBack>(true))
        if (&trigger->gameObject() != &gameObject())
            trigger->gameObject().setActive(true);
    // In a room, the room repaints it at once; with neither room nor holder, the block does so
    // later, through the routine.
    if (!Room() && !Owner() && ChangeColorOnClick && gameObject().activeInHierarchy())
        StartRoutine(RefreshAfterRelease());
    else if (LightDetector* r = Room())
        r->Refresh(&gameObject());
    dragEndCallBack();
    IDragableMono::OnRelease(data);
}

tobbin::Routine ObjectAttach::RefreshAfterRelease() {
    // Two fixed steps pass first, in which a room or a character may still take it; hence the same
    // test again afterwards.
    co_await tobbin::FixedStep();
    co_await tobbin::FixedStep();
    if (!Room() && !Owner() && currentBlock &&
        tobbin::Engine::current().project().layerName(gameObject().layer()).find("Inside") ==
            std::string::npos)
        currentBlock->Refresh(&gameObject());
}

void ObjectAttach::FixedUpdate() {
    const glm::vec3 p = transform().position();
    if (p.y >= repopLimit)
        return;
    // With the default limit of -10 and offset of (0, 5), a thing at y -10.5 whose block stands at
    // (30, 2) comes back at (30, 7), its z unchanged.
    if (currentBlock) {
        const glm::vec3 b = currentBlock->transform().position();
        transform().setPosition({b.x + offsetRepop.x, b.y + offsetRepop.y, p.z});
    } else {
        tobbin::log::warnOnce("repop:" + gameObject().path(), [&] {
            return gameObject().name() + " fell out of the world and has no block: back to its start";
        });
        transform().setPosition({startPosition_.x, startPosition_.y, p.z});
    }
}

void ObjectAttach::SetOwner(CharacterAnimationManager* c) {
    // RoomRelease already refreshes currentBlock on this way; on the other, the refresh goes to
    // the block found above the thing now, which may differ from currentBlock.
    if (c && Room()) {
        // Its holder's light comes with the holder (AttachToCharacter).
        RoomRelease(true);
        owner = c;
    } else {
        if (pAnimator)
            pAnimator->play("Default");
        owner = c;
        if (NightByBlocks* block = gameObject().getComponentInParent<NightByBlocks>(true))
            block->Refresh(&gameObject());
    }
    // Comes after owner is set, because AttachToCharacter uses Owner() without a test.
    if (Owner()) {
        if (pAnimator)
            pAnimator->play("Using");
        AttachToCharacter();
    } else {
        DetachFromCharacter();
    }
}

LightDetector* ObjectAttach::Room() const {
    return room.get();
}

void ObjectAttach::SetRoom(LightDetector* r) {
    if (!r && currentBlock)
        currentBlock->Refresh(&gameObject());
    room = r;
}

void ObjectAttach::RoomRelease(bool refresh) {
    LightDetector* r = Room();
    if (!r)
        return;
    // The room hears of the leaving before it repaints, and room is cleared before the block is
    // called, so Room() is null by then.
    r->Release(&gameObject());
    if (refresh)
        r->Refresh();
    room = nullptr;
    if (currentBlock)
        currentBlock->Refresh(&gameObject());
}

void ObjectAttach::AttachToCharacter() {
    if (ChangeScaleOnClick)
        transform().setLocalScale(glm::vec3(1));
    if (auto* body = Owner()->BodySprite())
        NightByBlocks::SwitchColor(&gameObject(), body->color, false, false);
}

} // namespace Quendle::Tobbinvale
