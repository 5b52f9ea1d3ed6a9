#pragma once
// Shows its object's renderer while a door that touches it is shut, hides it while the door is open, and
// flips that door's toggle at each touch. enable() and disable() switch the object on and off (for
// animation events).

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class SetAnimationTouch;

class EnableFront : public tobbin::Component {
    TOBBIN_TYPE(EnableFront, tobbin::Component)

    // The toggle of the last door that touched it.
    tobbin::Ref<SetAnimationTouch> script2;

    void OnTriggerEnter2D(tobbin::Collider2D& other) override;
    void enable() { gameObject().setActive(true); }
    void disable() { gameObject().setActive(false); }
};

} // namespace Quendle::Tobbinvale
