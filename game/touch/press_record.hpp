#pragma once
// Presses that come from the game rather than from a finger.

#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

// The one record used for a press with no pointer behind it (type Press, at the origin, with an id that no
// finger or mouse button has).
PointerData NoPointerPress();
bool IsNoPointer(const PointerData& data);

// Presses touchable components on behalf of another one, as an accepted press does: enabled components
// only, each subscribed to the dispatcher's release and drag lists first when the record comes from a
// real pointer (so its release reaches them). A passing component (one that presses others) marks its
// object for the time of its press, and no component of a marked object is pressed again further down
// the same chain: passers that point back along the chain (or at their own object) end there, and the
// object first pressed gets each press once.
class RemotePress {
public:
    // Marks the object of `self` for the life of the scope; false when it already was marked.
    explicit RemotePress(const tobbin::Component& self);
    ~RemotePress();
    RemotePress(const RemotePress&) = delete;
    RemotePress& operator=(const RemotePress&) = delete;
    explicit operator bool() const { return entered_; }

    static void Press(Tools::ITouchable& target, PointerData& data);

private:
    bool entered_;
};

} // namespace Quendle::Tobbinvale
