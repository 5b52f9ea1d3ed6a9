#pragma once
// The full-screen colour overlay of a camera: Intro closes it over the picture, Outro opens it again.
//
// The overlay object (pTarget) draws with the overlay effect: "_Color" is its colour and "_Ttime" how far it
// is open (closed at 0 or less, fully open at 1.6, when its object is switched off).

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"

#include <functional>

namespace tobbin {
class Material;
}

namespace Quendle::Tobbinvale {

class CameraFade : public tobbin::Component {
    TOBBIN_TYPE(CameraFade, tobbin::Component)

    static constexpr float kClosed = 0.0f;
    static constexpr float kOpen = 1.6f;

    float timeTransition = 1.5f;
    float speed = 1;
    tobbin::Ref<tobbin::GameObject> pTarget;
    float t = -1;
    // Called once when the running fade ends; set it right after Intro or Outro.
    std::function<void()> callBack;
    float currentPosition = 0;
    bool isRunning = false;
    tobbin::Color transColor{0, 0, 0, 0};

    void Intro();
    void Outro();
    void Update() override;

    // The overlay's own material (nullptr, after a warning, when pTarget has no renderer).
    static tobbin::Material* OverlayMaterial(tobbin::GameObject* overlay);
    tobbin::Material* overlayMaterial() const { return OverlayMaterial(pTarget.get()); }

private:
    void begin(float direction, float from);
    void advance();
};

} // namespace Quendle::Tobbinvale
