/*
 * Logs one line for each press, drag and release the component receives, then takes it out of the
 * dispatcher's two subscription lists when the release arrives.
 */
#include "shared/input/touch_logger.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "shared/input/touch_event_manager.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(TouchLogger) {}

namespace {
const char* typeName(PointerData::TypeEvent t) {
    // Indexed by the numeric value of the type, so the order must match the enumerators of
    // TypeEvent.
    static const char* names[] = {"Release", "Drag", "Stay", "Press", "ForcePress", "Cancel"};
    return names[static_cast<int>(t)];
}
void note(const TouchLogger& self, const char* hook, const PointerData& d) {
    tobbin::log::infof("{} {} frame {}: {} pointer {} at ({}, {})", self.name(), hook,
                       tobbin::Time::get().frameCount, typeName(d.Type()), d.IdPointer(), d.PointerPos().x,
                       d.PointerPos().y);
}
} // namespace

void TouchLogger::OnPress(PointerData& data) {
    note(*this, "OnPress", data);
}
void TouchLogger::OnDrag(PointerData& data) {
    note(*this, "OnDrag", data);
}

void TouchLogger::OnRelease(PointerData& data) {
    note(*this, "OnRelease", data);
    // Accepted touchables keep getting records until they unsubscribe, so both lists are left
    // here. The logged counts are read after the removals.
    if (auto* m = TouchEventManager::Instance()) {
        m->UnsubscribeRelease(*this);
        m->UnsubscribeDrag(*this);
        tobbin::log::infof("{} unsubscribed: {} release and {} drag subscriptions left", name(),
                           m->OnRelease.size(), m->OnDrag.size());
    }
}

} // namespace Quendle::Tools
