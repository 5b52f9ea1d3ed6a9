/*
 * Fits the logo's canvas to the screen shape and activates the logo when its manager awakes.
 */
#include "shared/core/logo.hpp"

#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(LogoItem) {}
TOBBIN_REGISTER(LogoManager) {}

void LogoItem::Init() {
    auto* scaler = getComponent<tobbin::CanvasScaler>();
    tobbin::Camera* camera = tobbin::Camera::main();
    // Portrait matches the width, square or landscape the height: 1080 by 1920 has aspect 0.5625,
    // giving 0.
    if (scaler && camera)
        scaler->matchWidthOrHeight = camera->aspect() < 1 ? 0.0f : 1.0f;
}

void LogoManager::Awake() {
    if (LogoItem* logo = LogoItem::Instance())
        logo->gameObject().setActive(true);
}

} // namespace Quendle::Tools
