#pragma once
// A sign of the town: a tap on it (a press and a release closer together than the dispatcher's dead zone)
// sends the main camera to the street block named by destinationName; a drag that starts on it pans the
// town as usual and goes nowhere.

#include "game/touch/touchable_bases.hpp"

#include <optional>
#include <string>

namespace Quendle::Tobbinvale {

class CameraGoToHouse;

class SetCameraHomeDest : public ITouchableAndReleaseMono {
    TOBBIN_TYPE(SetCameraHomeDest, ITouchableAndReleaseMono)

    // Part of the name of the block to travel to.
    std::string destinationName;
    // The main camera's, found at start.
    tobbin::Ref<CameraGoToHouse> pTarget;

    void Start() override;
    void OnPress(PointerData& data) override { _onPress = data; }
    void OnRelease(PointerData& data) override;

private:
    std::optional<PointerData> _onPress;
};

} // namespace Quendle::Tobbinvale
