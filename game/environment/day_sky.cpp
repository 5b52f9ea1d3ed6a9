/*
 * Switches its listed objects on or off from the season record's signal for day and night.
 */
#include "game/environment/day_sky.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(DaySky) {
    t.field("objects", &DaySky::objects);
}

void DaySky::Awake() {
    GSeason& season = GSeason::Instance();
    changeDayId_ = season.changeDay.add(*this, [this](EDayTime time) { Show(time); });
    // The signal reports only changes, so the present state has to be applied here.
    Show(season.IsNight() ? EDayTime::Night : EDayTime::Day);
}

void DaySky::OnDestroy() {
    GSeason::Instance().changeDay.remove(changeDayId_);
}

void DaySky::Show(EDayTime time) {
    for (auto& o : objects)
        if (o)
            o->setActive(time == EDayTime::Day);
}

} // namespace Quendle::Tobbinvale
