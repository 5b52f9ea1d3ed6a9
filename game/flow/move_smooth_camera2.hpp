#pragma once
// An edge zone of the town's screen: while the finger drags a thing inside the zone, the camera slides
// that way at `speed` world units per second (the same on every screen), carrying the dragged thing along
// under the finger; once the finger leaves the zone, lets go or holds nothing, the slide glides to a stop
// (time constant a quarter of a second). The parallax panels and the street follow every step.
//
// The zone is a child of the scrolling object, whose BlockManager and BackGroundMovement it moves.

#include "engine/core/reflection.hpp"

namespace tobbin {
class Collider2D;
}

namespace Quendle::Tobbinvale {

class BlockManager;
class BackGroundMovement;

class MoveSmoothCamera2 : public tobbin::Component {
    TOBBIN_TYPE(MoveSmoothCamera2, tobbin::Component)

    bool sensIsRight = false;
    float speed = 5;
    // Current speed, signed (positive moves the camera right).
    float v = 0;
    tobbin::Ref<tobbin::Collider2D> _collider;
    tobbin::Ref<BlockManager> _blocks;
    tobbin::Ref<BackGroundMovement> _bgMove;

    void Awake() override;
    void OnEnable() override { v = 0; }
    void Update() override;

    // Whether a thing is being dragged by a pointer that is over the zone.
    bool Pushing() const;
    // One frame of dt seconds: push or glide, then move the camera by v × dt.
    void Step(float dt);
};

} // namespace Quendle::Tobbinvale
