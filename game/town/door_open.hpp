#pragma once
// A small door inside a room (a cupboard, a wardrobe, a room door): a tap opens or closes it after a delay,
// showing or hiding the objects behind it. Touches are ignored while a change is under way.

#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class DoorOpen : public ITouchableMono {
    TOBBIN_TYPE(DoorOpen, ITouchableMono)

    bool IsOpen = false;
    // Set while an opening or closing is under way.
    bool LockDoor = false;
    float delay = 0;
    // Shown when open, hidden when closed; empty entries are skipped.
    std::vector<tobbin::Ref<tobbin::GameObject>> ObjectToHide;

    void Awake() override { LockDoor = false; }
    // A change cut short by the door being switched off must not leave it locked for ever.
    void OnEnable() override { LockDoor = false; }
    void OnDisable() override { LockDoor = false; }
    void OnPress(PointerData&) override { OnTouch(); }
    void OnTouch();
    // Closes at once.
    void SimpleClose();

protected:
    // Appliances change what opening and closing do.
    virtual tobbin::Routine Open();
    virtual tobbin::Routine Close();
    void ShowObjects(bool show);
};

} // namespace Quendle::Tobbinvale
