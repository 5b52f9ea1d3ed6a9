#pragma once
// Things of the day sky (clouds, birds): shown by day, hidden at night, following every change of the time
// of day, also one made while this component's object is inactive.

#include "engine/core/reflection.hpp"
#include "game/environment/g_season.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class DaySky : public tobbin::Component {
    TOBBIN_TYPE(DaySky, tobbin::Component)

    std::vector<tobbin::Ref<tobbin::GameObject>> objects;

    void Awake() override;
    void OnDestroy() override;

private:
    void Show(EDayTime time);
    int changeDayId_ = 0;
};

} // namespace Quendle::Tobbinvale
