#pragma once
// Nothing that falls or is thrown out of the camera's view is lost: a free body that leaves the view by a
// side or the bottom, or rises far above it (or whose position is no longer a number), falls back in from
// just above the view.

#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class KeepInView : public tobbin::Component {
    TOBBIN_TYPE(KeepInView, tobbin::Component)

    // How far beyond the view's sides and bottom a body may go before it is brought back (world units).
    float margin = 1;
    // How high above the view's top it falls back in from.
    float dropHeight = 1;
    // How far above the view's top a body may rise before it is brought back (a thing let go far above
    // would take for ever to fall back).
    float ceiling = 30;

    void FixedUpdate() override;
};

} // namespace Quendle::Tobbinvale
