#pragma once
// The play object of the main menu: a tap closes the overlay in a transition colour and loads the town.

#include "game/touch/touchable_bases.hpp"

#include <memory>

namespace tobbin {
struct AsyncOperation;
}

namespace Quendle::Tobbinvale {

class GoToLevel : public ITouchableMono {
    TOBBIN_TYPE(GoToLevel, ITouchableMono)

    static constexpr const char* kTownScene = "Scene1";

    // The menu's other buttons, hidden on the first tap.
    tobbin::Ref<tobbin::GameObject> boutons;
    // The overlay whose "_Ttime" is watched before the town is loaded.
    tobbin::Ref<tobbin::GameObject> transition;
    std::shared_ptr<tobbin::AsyncOperation> _myLoading;

    void OnPress(PointerData& data) override;

    void OnEnable() override;
    void ForceTransitionActivation();

private:
    tobbin::Routine LoadTown();
};

} // namespace Quendle::Tobbinvale
