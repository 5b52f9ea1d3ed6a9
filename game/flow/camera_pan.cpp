/*
 * Applies one step in a fixed order: the camera, then the panels by the opposite amount, then the
 * street, which updates after the camera has moved.
 */
#include "game/flow/camera_pan.hpp"

#include "engine/core/game_object.hpp"
#include "game/flow/background_movement.hpp"
#include "game/town/block_manager.hpp"

namespace Quendle::Tobbinvale {

void panTownCamera(tobbin::Transform& camera, float dx, BackGroundMovement* panels, BlockManager* blocks,
                   bool now) {
    camera.translate({dx, 0, 0});
    if (panels)
        panels->ChangePosX(-dx);
    if (blocks)
        blocks->UpdateBlocks(now);
}

} // namespace Quendle::Tobbinvale
