/*
 * Changes the season pictures in a routine that holds the button off meanwhile; it starts on every
 * enable and on each SwitchImage call while the component is active.
 */
#include "game/environment/season_switch_image.hpp"

#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "game/environment/g_season.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(SeasonSwitchImage) {
    t.field("_sprite", &SeasonSwitchImage::_sprite);
    t.field("pDest", &SeasonSwitchImage::pDest);
    t.op("SwitchImage", &SeasonSwitchImage::SwitchImage);
}

void SeasonSwitchImage::OnEnable() {
    pBt = getComponent<tobbin::Button>();
    SwitchImage();
}

void SeasonSwitchImage::SwitchImage() {
    if (isActiveAndEnabled())
        StartRoutine(Switch());
}

tobbin::Routine SeasonSwitchImage::Switch() {
    if (pBt)
        pBt->setEnabled(false);
    co_await tobbin::WaitSeconds(kImageDelay);
    // Read after the wait, so a season change made during those 0.2 seconds is picked up.
    const auto season = static_cast<std::size_t>(GSeason::Instance().CurrentSeason());
    if (season < _sprite.size())
        for (std::size_t i = 0; i < std::min<std::size_t>(2, pDest.size()); ++i)
            if (pDest[i])
                pDest[i]->sprite = _sprite[season];
    // Counted from the start of the routine, the button is back after 0.2 + 0.5 = 0.7 seconds.
    co_await tobbin::WaitSeconds(kButtonDelay);
    if (pBt)
        pBt->setEnabled(true);
}

} // namespace Quendle::Tobbinvale
