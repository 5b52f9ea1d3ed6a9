#pragma once
// Pans the town under the finger: horizontal drags add momentum, which carries the main camera on with a
// speed that falls as the remaining distance shrinks; the street blocks and the parallax panels follow.

#include "engine/core/reflection.hpp"

#include <optional>

namespace Quendle::Tobbinvale {

class BlockManager;
class BackGroundMovement;

class Scroller2 : public tobbin::Component {
    TOBBIN_TYPE(Scroller2, tobbin::Component)

    float vMAX = 12;
    float deadZoneSize = 0.1f;
    // Distance still to travel (world units; positive moves the camera right).
    float my_t = 0;
    // Kept at the camera's x.
    tobbin::Ref<tobbin::GameObject> ScrollerCollider;
    tobbin::Ref<BlockManager> blocManager;
    tobbin::Ref<BackGroundMovement> bgMove;
    float _inputPreviousFrame = 0;
    float _firstFramPosition = 0;

    // The panning pointer's horizontal screen position, in pixels of a screen 720 pixels high (so a gesture
    // pans as far at every resolution), divided by the main camera's orthographic size.
    float inputInWorld() const;
    static constexpr float kReferenceHeight = 720.0f;
    // How far the pointer moved left since the last frame (scaled), while it is down.
    float worldDeltaPosition() const;
    // Adds a drag's share of momentum.
    void ChangeCameraPosX(float diff);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Follows the pointer that was down first until it lifts, so a resting palm or a tap with another finger
    // never moves the town.
    void followPanPointer();
    void readInput();
    std::optional<int> panPointer_;
    void move();
};

} // namespace Quendle::Tobbinvale
