#pragma once
// A thing in the town that brings one time of day when touched (a bed brings the night, a rooster the
// morning): it presses the switch in the sky, so the stars and the switch's rest follow as for a press on
// the sky itself. Touched at the time it brings, it does nothing.

#include "game/environment/g_season.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class NightSwitchOnObject : public ITouchableMono {
    TOBBIN_TYPE(NightSwitchOnObject, ITouchableMono)

    EDayTime switchTo = EDayTime::Night;

    void OnPress(PointerData& data) override;
    // The same for scene events.
    void Switch();
};

} // namespace Quendle::Tobbinvale
