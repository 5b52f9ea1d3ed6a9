#pragma once
// The logo overlay: a service canvas (usually an AutoLoad template) that a scene shows by carrying a
// LogoManager.

#include "shared/core/mono_singleton.hpp"

namespace Quendle::Tools {

class LogoItem : public MonoSingleton<LogoItem> {
    TOBBIN_TYPE(LogoItem, MonoSingletonBase)
    // Fits the overlay to the screen's shape: its canvas scaler matches the width on a portrait view (the
    // main camera's aspect below 1), the height otherwise.
    void Init() override;
};

// Shows the logo overlay when its object is created.
class LogoManager : public tobbin::Component {
    TOBBIN_TYPE(LogoManager, tobbin::Component)
    void Awake() override;
};

} // namespace Quendle::Tools
