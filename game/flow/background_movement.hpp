#pragma once
// The parallax row of three background panels: they drift with a fraction of the camera's movement and a
// panel that falls too far behind jumps to the other end of the row.

#include "shared/core/mono_singleton.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class BackGroundMovement : public Tools::MonoSingleton<BackGroundMovement> {
    TOBBIN_TYPE(BackGroundMovement, Tools::MonoSingletonBase)

    // Three panels, left to right at start; each shows the sprite of its first child.
    std::vector<tobbin::Ref<tobbin::GameObject>> backGrounds;
    float bgScaleX = 2;
    float movementRatio = 0.1f;
    // Half the width of one panel in world units.
    float length = 0;

    void Awake() override;
    // Moves the panels by movementRatio × diff against the camera (diff is minus the camera's step).
    void ChangePosX(float diff);

private:
    bool usable() const;
    // Puts panel `which` left (d = -1) or right (d = +1) of panel `target`, overlapping it by 0.1.
    void place(int which, int target, int d);
};

} // namespace Quendle::Tobbinvale
