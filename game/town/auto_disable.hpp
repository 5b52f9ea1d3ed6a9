#pragma once
// Switches its object off (or destroys it) a while after every enabling, and first moves it to the
// default layer of its parent's side (outside or inside).

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class AutoDisable : public tobbin::Component {
    TOBBIN_TYPE(AutoDisable, tobbin::Component)
    float delay = 0;
    // Destroy instead of deactivating (the reused water splash is only deactivated).
    bool isDestroy = false;
    bool updateLayerDelay = true;
    static int defaultOutside, defaultInside;

    void OnEnable() override;

private:
    tobbin::Routine TakeParentSide();
    tobbin::Routine EndLater();
};

} // namespace Quendle::Tobbinvale
