#include "game/environment/night_switch_on_object.hpp"

#include "game/environment/night_switch.hpp"
#include "game/touch/press_record.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(NightSwitchOnObject) {
    t.field("switchTo", &NightSwitchOnObject::switchTo);
    t.op("Switch", &NightSwitchOnObject::Switch);
}

void NightSwitchOnObject::OnPress(PointerData&) {
    Switch();
}

void NightSwitchOnObject::Switch() {
    GSeason& season = GSeason::Instance();
    if (season.IsNight() == (switchTo == EDayTime::Night))
        return;
    // Without a switch in the scene, the time of day changes on its own (none is made for the occasion).
    NightSwitch* sky = NightSwitch::Existing();
    if (!sky) {
        season.SetIsNight(switchTo == EDayTime::Night);
        return;
    }
    PointerData press = NoPointerPress();
    sky->OnPress(press);
}

} // namespace Quendle::Tobbinvale
