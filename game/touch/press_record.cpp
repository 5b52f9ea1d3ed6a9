/*
 * Passes a press from one component on to another while guarding against loops. A passing
 * component opens a RemotePress scope, which puts its object on a shared chain, and then calls
 * Press for its targets; Press refuses targets whose object is on that chain. The scopes nest like
 * the calls, so the chain works as a stack.
 */
#include "game/touch/press_record.hpp"

#include "engine/core/log.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace Quendle::Tobbinvale {

namespace {
// An id no pointer has: fingers count from 0 and the mouse buttons take -1, -2 and -3.
constexpr std::int32_t kNoPointer = std::numeric_limits<std::int32_t>::min();
// The objects whose passing components are pressing others, outermost first.
std::vector<const tobbin::GameObject*>& chain() {
    static std::vector<const tobbin::GameObject*> c;
    return c;
}
bool inChain(const tobbin::GameObject& g) {
    return std::find(chain().begin(), chain().end(), &g) != chain().end();
}
} // namespace

PointerData NoPointerPress() {
    return PointerData(glm::vec2(0.0f), PointerData::TypeEvent::Press, kNoPointer);
}

bool IsNoPointer(const PointerData& data) {
    return data.IdPointer() == kNoPointer;
}

RemotePress::RemotePress(const tobbin::Component& self) : entered_(!inChain(self.gameObject())) {
    if (entered_)
        chain().push_back(&self.gameObject());
}

RemotePress::~RemotePress() {
    // Only the scope that added the object removes it. Inner scopes have ended by now, so the last
    // entry is its own.
    if (entered_)
        chain().pop_back();
}

void RemotePress::Press(Tools::ITouchable& target, PointerData& data) {
    auto* c = dynamic_cast<tobbin::Component*>(&target);
    if (!c || !c->enabled() || !target.Enabled() || inChain(c->gameObject()))
        return;
    // Subscribed before the press, so that the pointer's release can reach the target. A record
    // without a pointer has no release to wait for.
    if (!IsNoPointer(data))
        if (auto* m = Tools::TouchEventManager::Instance())
            m->Subscribe(target);
    // A target that throws a standard exception is logged, and the caller goes on with its next
    // target.
    try {
        target.OnPress(data);
    } catch (const std::exception& e) {
        tobbin::log::error(e.what());
    }
}

} // namespace Quendle::Tobbinvale
