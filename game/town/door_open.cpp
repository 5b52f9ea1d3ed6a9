/*
 * Opens and closes by routines with the same steps: lock, wait, switch the objects, record the new
 * state, unlock. OnTouch picks the routine by IsOpen, while SimpleClose goes without the wait and
 * the lock.
 */
#include "game/town/door_open.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(DoorOpen) {
    t.field("IsOpen", &DoorOpen::IsOpen);
    t.field("LockDoor", &DoorOpen::LockDoor);
    t.field("delay", &DoorOpen::delay);
    t.field("ObjectToHide", &DoorOpen::ObjectToHide);
    t.op("OnTouch", &DoorOpen::OnTouch);
    t.op("SimpleClose", &DoorOpen::SimpleClose);
}

void DoorOpen::OnTouch() {
    if (LockDoor || !gameObject().activeInHierarchy())
        return;
    StartRoutine(IsOpen ? Close() : Open());
}

void DoorOpen::ShowObjects(bool show) {
    for (auto& o : ObjectToHide)
        if (o)
            o->setActive(show);
}

tobbin::Routine DoorOpen::Open() {
    // IsOpen changes only after the wait, so without the lock a second touch meanwhile would start
    // another opening.
    LockDoor = true;
    co_await tobbin::WaitSeconds(delay);
    ShowObjects(true);
    IsOpen = true;
    LockDoor = false;
}

tobbin::Routine DoorOpen::Close() {
    LockDoor = true;
    co_await tobbin::WaitSeconds(delay);
    ShowObjects(false);
    IsOpen = false;
    LockDoor = false;
}

void DoorOpen::SimpleClose() {
    ShowObjects(false);
    IsOpen = false;
}

} // namespace Quendle::Tobbinvale
