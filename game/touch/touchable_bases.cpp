/*
 * Takes a released component off the dispatcher's lists, each base class leaving the list it
 * stands for.
 */
#include "game/touch/touchable_bases.hpp"

#include "shared/input/touch_event_manager.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(ITouchableMono) {}
TOBBIN_REGISTER(ITouchableAndReleaseMono) {}
TOBBIN_REGISTER(IDragableMono) {}

void ITouchableAndReleaseMono::OnRelease(PointerData&) {
    if (auto* m = Tools::TouchEventManager::Instance())
        m->UnsubscribeRelease(*this);
}

void IDragableMono::OnRelease(PointerData& data) {
    if (auto* m = Tools::TouchEventManager::Instance())
        m->UnsubscribeDrag(*this);
    // Dropped here so that pointerData() is empty again once the drag is over.
    pointerData_.reset();
    ITouchableAndReleaseMono::OnRelease(data);
}

} // namespace Quendle::Tobbinvale
