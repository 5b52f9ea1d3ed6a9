/*
 * Runs the call list set on the object when it is pressed; the pointer data is not used.
 */
#include "game/audio/touch_feedback.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(TouchFeedback) {
    t.field("onPress", &TouchFeedback::onPress);
}

void TouchFeedback::OnPress(PointerData&) {
    tobbin::invokeCalls(onPress);
}

} // namespace Quendle::Tobbinvale
