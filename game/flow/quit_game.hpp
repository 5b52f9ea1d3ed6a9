#pragma once
// The quit pop-up: the back key shows or hides it; its close button hides it again.

#include "game/touch/touchable_bases.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class QuitGame_Amazon : public tobbin::Component {
    TOBBIN_TYPE(QuitGame_Amazon, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> popUp;
    // Switched together with the pop-up (empty entries are skipped).
    std::vector<tobbin::Ref<tobbin::GameObject>> objToDeactive;

    // Also holds the touch dispatcher paused while the pop-up is shown, so nothing under it reacts.
    void LateUpdate() override;
    void OnDisable() override;
    void QuitGame();
    // Shows the pop-up if it is hidden, hides it if it is shown.
    void Reactive();

private:
    void holdTouches(bool hold);
    bool holdingTouches_ = false;
};

class ButtonQuit : public ITouchableAndReleaseMono {
    TOBBIN_TYPE(ButtonQuit, ITouchableAndReleaseMono)

    tobbin::Ref<tobbin::GameObject> popUp;

    void OnPress(PointerData& data) override;
    void OnRelease(PointerData& data) override;
};

} // namespace Quendle::Tobbinvale
