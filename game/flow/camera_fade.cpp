/*
 * Runs one fade at a time: begin sets the colour, direction and starting point, and advance moves
 * currentPosition each frame until it leaves the range from kClosed to kOpen. The direction t is
 * -1 while closing and +1 while opening.
 */
#include "game/flow/camera_fade.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/renderer.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CameraFade) {
    t.field("timeTransition", &CameraFade::timeTransition);
    t.field("speed", &CameraFade::speed);
    t.field("pTarget", &CameraFade::pTarget);
    t.field("t", &CameraFade::t);
    t.field("currentPosition", &CameraFade::currentPosition);
    t.field("isRunning", &CameraFade::isRunning);
    t.field("transColor", &CameraFade::transColor);
    t.op("Intro", &CameraFade::Intro);
    t.op("Outro", &CameraFade::Outro);
}

tobbin::Material* CameraFade::OverlayMaterial(tobbin::GameObject* overlay) {
    if (!overlay)
        return nullptr;
    auto* renderer = overlay->getComponent<tobbin::Renderer>();
    if (!renderer) {
        tobbin::log::warnOnce("fade-overlay:" + overlay->path(), [&] {
            return overlay->path() + ": the fade overlay has no renderer to draw it";
        });
        return nullptr;
    }
    return renderer->material();
}

void CameraFade::Intro() {
    // Starting inside the range keeps the end test in advance from stopping the fade at once; at
    // speed 1 it closes in about 1.4 seconds.
    begin(-1, 1.4f);
}

void CameraFade::Outro() {
    begin(+1, 0.1f);
}

void CameraFade::begin(float direction, float from) {
    if (!pTarget) {
        tobbin::log::warnOnce("fade-target:" + gameObject().path(),
                              [&] { return gameObject().path() + ": CameraFade has no overlay (pTarget)"; });
        return;
    }
    pTarget->setActive(true);
    if (tobbin::Material* m = overlayMaterial())
        m->setColor("_Color", transColor);
    t = direction;
    currentPosition = from;
    isRunning = true;
    // Drops the callback of a fade that was cut off, so a new one has to be set afterwards.
    callBack = nullptr;
    advance();
}

void CameraFade::Update() {
    if (isRunning)
        advance();
}

void CameraFade::advance() {
    currentPosition += tobbin::Time::get().deltaTime * t * speed;
    if (tobbin::Material* m = overlayMaterial())
        m->setFloat("_Ttime", currentPosition);
    if (currentPosition >= kClosed && currentPosition <= kOpen)
        return;
    isRunning = false;
    // Only an opening fade switches the overlay off; a closed one has to go on covering the
    // picture.
    if (t > 0 && pTarget)
        pTarget->setActive(false);
    if (callBack) {
        // Moved out before the call, since the callback may start another fade and set a new
        // callBack.
        auto done = std::move(callBack);
        callBack = nullptr;
        done();
    }
}

} // namespace Quendle::Tobbinvale
