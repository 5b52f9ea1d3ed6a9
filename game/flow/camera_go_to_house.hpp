#pragma once
// Takes the town's camera to a named street block in about a second: each frame it closes a growing share
// of the remaining way (the share is the time since the start, up to 1) and lands exactly on the block's x.
// The street loops, so the block is met where the ring brings it nearest to the camera, on whichever side
// that is. During the trip an effect object shows, its first child turned to face the way of travel.

#include "engine/core/reflection.hpp"

#include <optional>
#include <string>

namespace Quendle::Tobbinvale {

class BlockManager;
class BlockSpawnerData;

class CameraGoToHouse : public tobbin::Component {
    TOBBIN_TYPE(CameraGoToHouse, tobbin::Component)

    tobbin::Ref<BlockManager> blocManager;
    // Shown during a trip (it switches itself off).
    tobbin::Ref<tobbin::GameObject> CamFx;

    // Starts a trip to the first street block whose name contains blocTarget; a name no block contains (or
    // an empty one) changes nothing and logs a warning.
    void DefineTarget(const std::string& blocTarget);
    bool traveling() const { return destination_.has_value(); }
    // The x the trip lands on.
    std::optional<float> destination() const { return destination_; }

    void Update() override;
    void OnDisable() override { destination_.reset(); }

private:
    BlockSpawnerData* find(const std::string& name) const;
    // The block's x where the ring lays it out nearest to the camera.
    float nearestPlace(const BlockSpawnerData& target) const;
    void moveCameraBy(float dx);

    std::optional<float> destination_;
    float t_ = 0;
};

} // namespace Quendle::Tobbinvale
