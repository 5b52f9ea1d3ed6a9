/*
 * Tells a tap on a sign from a drag by comparing the release with the stored press, and on a tap
 * hands destinationName to the CameraGoToHouse that Start took from the main camera.
 */
#include "game/flow/set_camera_home_dest.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "game/flow/camera_go_to_house.hpp"
#include "shared/input/touch_event_manager.hpp"

#include <glm/geometric.hpp>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(SetCameraHomeDest) {
    t.field("destinationName", &SetCameraHomeDest::destinationName);
    t.field("pTarget", &SetCameraHomeDest::pTarget);
}

void SetCameraHomeDest::Start() {
    if (tobbin::Camera* camera = tobbin::Camera::main())
        pTarget = camera->getComponent<CameraGoToHouse>();
}

void SetCameraHomeDest::OnRelease(PointerData& data) {
    const float deadZone = Tools::TouchEventManager::Instance()->deadZone;
    // Without a stored press there is nothing to measure against, so such a release starts no
    // trip.
    if (_onPress && glm::distance(data.PointerPos(), _onPress->PointerPos()) < deadZone) {
        if (pTarget)
            pTarget->DefineTarget(destinationName);
        else
            tobbin::log::warnOnce("no-trip:" + gameObject().path(), [&] {
                return gameObject().path() + ": the main camera has no CameraGoToHouse; the sign "
                                             "takes nobody anywhere";
            });
    }
    // Forgets the press after a tap and a drag alike, so each release is measured against its own
    // press.
    _onPress.reset();
    ITouchableAndReleaseMono::OnRelease(data);
}

} // namespace Quendle::Tobbinvale
