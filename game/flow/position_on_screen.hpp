#pragma once
// Keeps an object anchored to a point of the screen: its edge (not its centre) on a viewport point, and a
// collider object stretched to the screen's height and a share of its width. An object can also take the
// size of an interface canvas: where the canvas shrinks its buttons to fit a narrow screen, the object
// shrinks about its anchor by as much, so that what hangs from it keeps its size and place beside them.
// On a narrow screen an object whose content reaches out around it is kept far enough inside the screen's
// sides for all of it to show.

#include "engine/core/reflection.hpp"

#include <glm/vec3.hpp>

namespace tobbin {
class CanvasScaler;
}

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
    // The canvas whose size the object takes (none: it keeps its own).
    tobbin::Ref<tobbin::CanvasScaler> scaleLike;
    // How far, in world units, the object's content reaches left and right of its position (0: not kept in).
    float reach = 0;

    void Awake() override;
    void OnEnable() override;
    void Adapt();

private:
    tobbin::Routine Follow();
    glm::vec3 seenCamera_{0.0f};
    glm::vec3 sceneScale_{1.0f};
};

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::Halign, {"LEFT", Quendle::Tobbinvale::Halign::LEFT},
            {"CENTER", Quendle::Tobbinvale::Halign::CENTER}, {"RIGHT", Quendle::Tobbinvale::Halign::RIGHT})
TOBBIN_ENUM(Quendle::Tobbinvale::Valign, {"TOP", Quendle::Tobbinvale::Valign::TOP},
            {"CENTER", Quendle::Tobbinvale::Valign::CENTER}, {"BOTTOM", Quendle::Tobbinvale::Valign::BOTTOM})
