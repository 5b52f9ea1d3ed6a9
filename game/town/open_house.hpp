#pragma once
// The front door of a house. A tap fades the front (the façade) out and opens the house: the detector of
// its rooms lets things in, the door and steps draw with the inside. A second tap fades the front back in.
// The whole front shares one material of the house whose tint is the street's light of the time of day
// (set when it is enabled, when it fades and when day and night change) and whose alpha is the fade.

#include "engine/render/material.hpp"
#include "game/environment/night_paint.hpp"
#include "game/touch/touchable_bases.hpp"

#include <memory>
#include <vector>

namespace tobbin {
class Animator;
class Collider2D;
class SpriteRenderer;
} // namespace tobbin

namespace Quendle::Tobbinvale {

class SetAnimationTouch;
class inside_outsideDetector;

enum class EMouvement { Closed = 0, Opened = 1, Opening = 2, Closing = 3 };

class OpenHouse : public ITouchableMono {
    TOBBIN_TYPE(OpenHouse, ITouchableMono)

    // Active while the house is closed or fading.
    tobbin::Ref<tobbin::GameObject> front;
    // Carries the detector of the rooms.
    tobbin::Ref<tobbin::GameObject> triggerEnter;
    tobbin::Ref<tobbin::SpriteRenderer> doorRenderer, marchRenderer;
    // The toggle's value that means closed.
    bool revertOpen = false;
    // Touched too when the house closes (inner doors).
    std::vector<tobbin::Ref<tobbin::GameObject>> toCloseToo;
    // The door's open/close toggle (its value remembers a door left open).
    tobbin::Ref<SetAnimationTouch> animationTouch;
    tobbin::Ref<inside_outsideDetector> detector;
    float smoothTime = 0.3f;
    EMouvement houseStatut = EMouvement::Closed;
    // Opacity of the front, 1 = opaque.
    float colorValue = 1;
    float cVelocity = 0;
    tobbin::Ref<tobbin::Animator> animator;
    tobbin::Ref<tobbin::Collider2D> collider;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPress(PointerData&) override { OnTouch(); }
    void OnTouch();

    bool IsOpenOrOpening() const {
        return houseStatut == EMouvement::Opened || houseStatut == EMouvement::Opening;
    }

private:
    void Closing();
    void SwitchElement(const std::string& layer);
    void ColorTransitionInChilds(tobbin::GameObject* target);
    void PaintFront(tobbin::GameObject& target, const tobbin::Color& c, bool night);
    void EnableFrontColliders(bool enable);
    void SetOpened();
    tobbin::Routine ReopenLater();
    std::shared_ptr<tobbin::Material> pOwnMat;
    // What PaintFront paints: everything below the front.
    std::vector<tobbin::Ref<tobbin::GameObject>> paintedRoot_;
    PaintList frontList_;
};

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::EMouvement, {"Closed", Quendle::Tobbinvale::EMouvement::Closed},
            {"Opened", Quendle::Tobbinvale::EMouvement::Opened},
            {"Opening", Quendle::Tobbinvale::EMouvement::Opening},
            {"Closing", Quendle::Tobbinvale::EMouvement::Closing});
