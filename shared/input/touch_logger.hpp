#pragma once
// A developer's touchable that logs what the dispatcher hands it (press, drags, release) with the frame,
// and leaves the dispatcher's lists on release like every touchable.

#include "engine/core/reflection.hpp"
#include "shared/input/pointer_data.hpp"

namespace Quendle::Tools {

class TouchLogger : public tobbin::Component,
                    public ITouchable,
                    public ITouchableAndRelease,
                    public IDragable {
    TOBBIN_TYPE(TouchLogger, tobbin::Component)
    std::int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return enabled(); }
    void SetEnabled(bool) override {}
    void OnPress(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnRelease(PointerData& data) override;
};

} // namespace Quendle::Tools
