#pragma once
// The play object of the main menu: a tap closes the overlay in a transition colour and loads the town.

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"
#include "shared/input/pointer_data.hpp"

#include <memory>

namespace tobbin {
struct AsyncOperation;
}

namespace Quendle::Tobbinvale {

class GoToLevel : public tobbin::Component, public Tools::ITouchable {
    TOBBIN_TYPE(GoToLevel, tobbin::Component)

    static constexpr const char* kTownScene = "Scene1";

    // The colour of the last transition to the town (all zero until one is drawn).
    static tobbin::Color transitionColor;

    // The menu's other buttons, hidden on the first tap.
    tobbin::Ref<tobbin::GameObject> boutons;
    // The overlay whose "_Ttime" is watched before the town is loaded.
    tobbin::Ref<tobbin::GameObject> transition;
    std::shared_ptr<tobbin::AsyncOperation> _myLoading;

    std::int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return enabled(); }
    void SetEnabled(bool) override {}
    void OnPress(Tools::PointerData& data) override;

    void OnEnable() override;
    void ForceTransitionActivation();

private:
    tobbin::Routine LoadTown();
};

} // namespace Quendle::Tobbinvale
