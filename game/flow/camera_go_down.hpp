#pragma once
// A camera that waits until the game has run `wait` seconds, then moves once from where it started to a
// destination object, covering speedCoef of the way per second, and stops there.

#include "engine/core/reflection.hpp"

#include <glm/vec3.hpp>

namespace Quendle::Tobbinvale {

class CameraGoDown : public tobbin::Component {
    TOBBIN_TYPE(CameraGoDown, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> destination;
    float speedCoef = 0.33f; // share of the way per second
    float wait = 5;          // seconds of game time since the start before moving
    bool readyToMove = false;
    glm::vec3 originalPosition{0};
    float dist = 0; // progress, 0 to 1

    void Start() override;
    void Update() override;
};

} // namespace Quendle::Tobbinvale
