#pragma once
// Nothing that falls or is thrown out of the camera's view is lost: a free body that leaves the view by a
// side or the bottom (or whose position is no longer a number) falls back in from above the view.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class KeepInView : public tobbin::Component {
    TOBBIN_TYPE(KeepInView, tobbin::Component)

    // How far beyond the view's sides and bottom a body may go before it is brought back (world units).
    float margin = 1;
    // How high above the view's top it falls back in from.
    float dropHeight = 1;

    void FixedUpdate() override;
};

} // namespace Quendle::Tobbinvale
