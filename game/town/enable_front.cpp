/*
 * On contact, matches this object's renderer to the look of the door it met, then passes that
 * door's toggle a press that belongs to no pointer.
 */
#include "game/town/enable_front.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/renderer.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/touch/press_record.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(EnableFront) {
    t.field("script2", &EnableFront::script2);
    t.op("enable", &EnableFront::enable);
    t.op("disable", &EnableFront::disable);
}

void EnableFront::OnTriggerEnter2D(tobbin::Collider2D& other) {
    tobbin::GameObject& door = other.gameObject();
    auto* animator = door.getComponent<tobbin::Animator>();
    // The door's shut look is the state of that name on its first layer.
    const bool shut = animator && animator->currentStateInfo(0).shortName == "Door_Closed";
    // The look was read before the toggle is pressed below, so the renderer follows the door as it
    // was at contact. A door without an animator counts as not shut and hides the renderer.
    if (auto* r = getComponent<tobbin::Renderer>())
        r->setEnabled(shut);
    if (auto* toggle = door.getComponent<SetAnimationTouch>()) {
        script2 = toggle;
        PointerData press = NoPointerPress();
        toggle->OnPress(press);
    }
}

} // namespace Quendle::Tobbinvale
