#pragma once
// The touchable base components of the game. The dispatcher subscribes a pressed component to its release
// (and drag) lists; the bases leave those lists again in their OnRelease, which every override must end by
// calling.

#include "engine/core/reflection.hpp"
#include "shared/input/pointer_data.hpp"

#include <optional>

namespace Quendle::Tobbinvale {

using Tools::PointerData;

class ITouchableMono : public tobbin::Component, public Tools::ITouchable {
    TOBBIN_TYPE(ITouchableMono, tobbin::Component)
    std::int32_t IdInterraction() const final { return 0; }
    // The component's own enabled flag; writing does nothing (disable the component instead).
    bool Enabled() const final { return enabled(); }
    void SetEnabled(bool) final {}
    void OnPress(PointerData&) override {}
};

class ITouchableAndReleaseMono : public ITouchableMono, public Tools::ITouchableAndRelease {
    TOBBIN_TYPE(ITouchableAndReleaseMono, ITouchableMono)
    // Leaves the dispatcher's release list (one subscription).
    void OnRelease(PointerData& data) override;
};

class IDragableMono : public ITouchableAndReleaseMono, public Tools::IDragable {
    TOBBIN_TYPE(IDragableMono, ITouchableAndReleaseMono)
    // The last drag record received; empty when no drag is under way.
    const std::optional<PointerData>& pointerData() const { return pointerData_; }
    void OnDrag(PointerData& data) override { pointerData_ = data; }
    // Leaves the drag list, forgets the record, then leaves the release list.
    void OnRelease(PointerData& data) override;

private:
    std::optional<PointerData> pointerData_;
};

} // namespace Quendle::Tobbinvale
