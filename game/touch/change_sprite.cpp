/*
 * Swaps an object's picture and destroys it, either at once on a press or on a release that ends a
 * tap. Both classes end in ChangeAndDestroy, which the changed_ flag limits to one run. In the
 * release variant, OnPress stores the start position, OnDrag sets _moved once the finger has gone
 * too far, and OnRelease chooses between letting the body fall and making the change.
 */
#include "game/touch/change_sprite.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/touch/press_record.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <glm/geometric.hpp>
#include <limits>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(ChangeSpriteAndDestroyOnTouch) {
    t.field("futureSprite", &ChangeSpriteAndDestroyOnTouch::futureSprite);
    t.field("delayDestroy", &ChangeSpriteAndDestroyOnTouch::delayDestroy);
}

TOBBIN_REGISTER(ChangeSpriteAndDestroyOnReleaseWithoutMovement) {
    t.field("toEnable", &ChangeSpriteAndDestroyOnReleaseWithoutMovement::toEnable);
    t.field("ObjectToEnable", &ChangeSpriteAndDestroyOnReleaseWithoutMovement::ObjectToEnable);
    t.field("_moved", &ChangeSpriteAndDestroyOnReleaseWithoutMovement::_moved);
    t.field("_pointerPosition", &ChangeSpriteAndDestroyOnReleaseWithoutMovement::_pointerPosition);
}

void ChangeSpriteAndDestroyOnTouch::OnPress(PointerData&) {
    ChangeAndDestroy();
}

void ChangeSpriteAndDestroyOnTouch::ChangeAndDestroy() {
    // The object lives on through the delay, so a second press could otherwise start the change
    // and the destruction again.
    if (changed_)
        return;
    changed_ = true;
    if (auto* body = getComponent<tobbin::Rigidbody2D>()) {
        body->setGravityScale(0.1f);
        body->setMass(1);
        // The speed is cleared as well as the body made kinematic, because a kinematic body still
        // moves with the velocity it has.
        body->setVelocity(glm::vec2(0.0f));
        body->setIsKinematic(true);
    }
    if (auto* collider = getComponent<tobbin::Collider2D>())
        collider->setEnabled(false);
    tobbin::SpriteRenderer* renderer = nullptr;
    // Only the first child is looked at; a renderer on a later child is not considered.
    if (auto& children = gameObject().children(); !children.empty())
        renderer = children.front()->getComponent<tobbin::SpriteRenderer>();
    if (!renderer)
        renderer = getComponent<tobbin::SpriteRenderer>();
    if (renderer) {
        renderer->sprite = futureSprite;
        renderer->color = GSeason::Instance().objectWithoutLight; // a replacement sprite is unlit
    }
    // Zero and negative delays count as no delay, while the default of 0.2 is passed on as it is.
    const bool now = delayDestroy <= std::numeric_limits<float>::min();
    tobbin::Destroy(&gameObject(), now ? 0.0 : static_cast<double>(delayDestroy));
}

void ChangeSpriteAndDestroyOnReleaseWithoutMovement::OnEnable() {
    if (auto* t = toEnable.get())
        t->setEnabled(false);
    if (auto* g = ObjectToEnable.get(); g && g->activeSelf())
        g->setActive(false);
}

void ChangeSpriteAndDestroyOnReleaseWithoutMovement::OnPress(PointerData& data) {
    // Replaces the base class's press, so nothing changes yet; clearing _moved keeps an earlier
    // drag from spoiling this tap.
    _moved = false;
    _pointerPosition = data.PointerPos();
}

void ChangeSpriteAndDestroyOnReleaseWithoutMovement::OnDrag(PointerData& data) {
    auto* m = Tools::TouchEventManager::Instance();
    // Without a dispatcher a dead zone of 20 is used.
    const float deadZone = m ? m->deadZone : 20.0f;
    // The flag is not cleared again during the drag, so a finger that wanders off and returns to
    // its start still counts as moved.
    if (glm::distance(data.PointerPos(), _pointerPosition) > deadZone)
        _moved = true;
}

void ChangeSpriteAndDestroyOnReleaseWithoutMovement::OnRelease(PointerData&) {
    if (auto* m = Tools::TouchEventManager::Instance()) {
        // Done before the branch, so neither a drag nor a tap leaves this object subscribed.
        m->UnsubscribeDrag(*this);
        m->UnsubscribeRelease(*this);
    }
    if (_moved) {
        // A moved object is neither changed nor destroyed, so it can be pressed again later.
        if (auto* body = getComponent<tobbin::Rigidbody2D>())
            body->setIsKinematic(false);
        return;
    }
    // The destruction comes at the end of the frame at the earliest, so the members used below are
    // still valid.
    ChangeAndDestroy();
    if (auto* t = toEnable.get()) {
        // OnEnable had switched this component off, so it is enabled before it receives its press.
        t->setEnabled(true);
        PointerData record = NoPointerPress();
        t->OnPress(record);
    }
    if (auto* g = ObjectToEnable.get())
        g->setActive(true);
}

} // namespace Quendle::Tobbinvale
