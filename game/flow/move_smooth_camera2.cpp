/*
 * Each frame turns the state of the finger into a signed speed, and that speed into one
 * panTownCamera step. While Pushing() holds, v is set outright to plus or minus speed; otherwise
 * it decays towards zero. Awake takes the collider from this object and the street and panels
 * through the parent, and a missing street or panel row is passed on as null.
 */
#include "game/flow/move_smooth_camera2.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "game/flow/background_movement.hpp"
#include "game/flow/camera_pan.hpp"
#include "game/town/block_manager.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

using Tools::TouchEventManager;

TOBBIN_REGISTER(MoveSmoothCamera2) {
    t.field("sensIsRight", &MoveSmoothCamera2::sensIsRight);
    t.field("speed", &MoveSmoothCamera2::speed);
    t.field("v", &MoveSmoothCamera2::v);
    t.field("_collider", &MoveSmoothCamera2::_collider);
    t.field("_blocks", &MoveSmoothCamera2::_blocks);
    t.field("_bgMove", &MoveSmoothCamera2::_bgMove);
}

void MoveSmoothCamera2::Awake() {
    _collider = getComponent<tobbin::Collider2D>();
    if (!_collider)
        tobbin::log::warnf("{}: MoveSmoothCamera2 needs a 2D collider for its zone; it never pushes",
                           gameObject().path());
    if (tobbin::GameObject* parent = gameObject().parent()) {
        _blocks = parent->getComponentInChildren<BlockManager>(true);
        _bgMove = parent->getComponent<BackGroundMovement>();
    }
}

void MoveSmoothCamera2::Update() {
    Step(tobbin::Time::get().deltaTime);
}

bool MoveSmoothCamera2::Pushing() const {
    TouchEventManager* touch = TouchEventManager::Instance();
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!touch || !camera || !_collider || !touch->IsInputDragOrStay() || touch->OnDrag.empty())
        return false;
    // lastInputOnWorld() is used as a screen position here; converting it anew each frame keeps
    // the test right while the camera moves under a resting finger.
    const glm::vec3 at = camera->screenToWorldPoint(touch->lastInputOnWorld());
    return _collider->OverlapPoint({at.x, at.y});
}

void MoveSmoothCamera2::Step(float dt) {
    // From v = 5 at 60 frames per second, the first gliding frame takes off 5 × 4/60, about 0.33.
    // The cap at 1 makes a frame longer than a quarter of a second land on 0 instead of
    // overshooting.
    if (Pushing())
        v = sensIsRight ? speed : -speed;
    else
        v += (0 - v) * std::min(1.0f, dt * 4);
    // The glide ends once it no longer shows (a pixel per second at 100 pixels per unit), rather than
    // creeping on for ever.
    if (!std::isfinite(v) || std::abs(v) < 0.01f)
        v = 0;
    if (v == 0)
        return;
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    panTownCamera(camera->transform(), v * dt, _bgMove.get(), _blocks.get());
}

} // namespace Quendle::Tobbinvale
