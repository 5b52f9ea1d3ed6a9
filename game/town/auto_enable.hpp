#pragma once
// Switches something on a while after start (or after every enabling): an object, a component and a
// sprite's renderer.

#include "engine/core/reflection.hpp"

namespace tobbin {
class SpriteRenderer;
}

namespace Quendle::Tobbinvale {

class AutoEnable : public tobbin::Component {
    TOBBIN_TYPE(AutoEnable, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> TargetToEnable;
    tobbin::Ref<tobbin::SpriteRenderer> sprite;
    tobbin::Ref<tobbin::Component> componenent;
    float delay = 0;
    // Run on every enabling instead of once at start.
    bool isOnEnable = false;
    // Tint the object's material for the time of day when enabled (the street's night light, or white).
    bool AdjustColor = true;

    void OnEnable() override;
    void Start() override;

private:
    tobbin::Routine EnableLater();
};

} // namespace Quendle::Tobbinvale
