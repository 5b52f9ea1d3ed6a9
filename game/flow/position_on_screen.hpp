#pragma once
// Keeps an object anchored to a point of the screen: its edge (not its centre) on a viewport point, and a
// collider object stretched to the screen's height and a share of its width.

#include "engine/core/reflection.hpp"

#include <glm/vec3.hpp>

namespace Quendle::Tobbinvale {

enum class Halign { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class Valign { TOP = 0, CENTER = 1, BOTTOM = 2 };

class PositionOnScreen : public tobbin::Component {
    TOBBIN_TYPE(PositionOnScreen, tobbin::Component)

    // Viewport point (0..1 across the screen; z in world units in front of the camera).
    glm::vec3 posScreen{0, 0, 5};
    Halign alignHorizonal = Halign::RIGHT;
    Valign alignVertical = Valign::TOP;
    // Width of a collider object in percent of the screen's width.
    float AdjusteSize = 10;
    bool isLock = false;

    void OnEnable() override;
    void Adapt();

private:
    tobbin::Routine Follow();
    glm::vec3 seenCamera_{0.0f};
};

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::Halign, {"LEFT", Quendle::Tobbinvale::Halign::LEFT},
            {"CENTER", Quendle::Tobbinvale::Halign::CENTER}, {"RIGHT", Quendle::Tobbinvale::Halign::RIGHT})
TOBBIN_ENUM(Quendle::Tobbinvale::Valign, {"TOP", Quendle::Tobbinvale::Valign::TOP},
            {"CENTER", Quendle::Tobbinvale::Valign::CENTER}, {"BOTTOM", Quendle::Tobbinvale::Valign::BOTTOM})
