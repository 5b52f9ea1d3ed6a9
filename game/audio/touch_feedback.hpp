#pragma once
// Feedback when a finger presses a world object: runs its call list (a sound from a controller, an
// effect, …) alongside the object's other touch behaviours.

#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class TouchFeedback : public ITouchableMono {
    TOBBIN_TYPE(TouchFeedback, ITouchableMono)
    tobbin::CallList onPress;

    void OnPress(PointerData& data) override;
};

} // namespace Quendle::Tobbinvale
