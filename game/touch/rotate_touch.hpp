#pragma once
// Rotations. RotateTouch wobbles its target about z on a press: offset = amplitude × sin(2π·e·t) ×
// e^(−2t) degrees over the local angles the target had when enabled, for e = elasticity seconds at e
// swings per second; with SwitchEveryTouch every press swings the other way first (the first press swings
// against the configured sign). When the wobble ends, or the component is disabled during it, the target
// is put back at rest.
//
// RotateBetweenAngle swings its object between min and max degrees about z at speed degrees per second,
// turning back once it has passed an end.

#include "game/touch/touchable_bases.hpp"

#include <glm/vec3.hpp>

namespace Quendle::Tobbinvale {

class RotateTouch : public ITouchableMono {
    TOBBIN_TYPE(RotateTouch, ITouchableMono)
    float elasticity = 2;
    float amplitude = 10;
    tobbin::Ref<tobbin::GameObject> Target; // its own object when never set
    bool SwitchEveryTouch = true;
    bool run = false;
    float t = 0;
    glm::vec3 positionInitial{0.0f};

    void OnEnable() override;
    void OnDisable() override;
    void OnPress(PointerData& data) override;
    void Update() override;

private:
    tobbin::Transform* target();
    void rest();
};

class RotateBetweenAngle : public tobbin::Component {
    TOBBIN_TYPE(RotateBetweenAngle, tobbin::Component)
    float min = 0;
    float max = 0;
    float currentAngle = 0;
    float speed = 10;

    void Start() override { currentAngle = min; }
    void Update() override;
};

} // namespace Quendle::Tobbinvale
