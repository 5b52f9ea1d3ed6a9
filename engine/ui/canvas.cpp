/*
 * Fits canvases to the screen and converts points between the screen and a canvas's space.
 * Canvases join a shared list when enabled and leave it when disabled. fitToScreen reads the
 * screen size, asks a CanvasScaler on the same object for the scale, then writes size, place and
 * scale into the transforms. Overlay and camera handling part at eventCamera: where it gives
 * nullptr, world units are taken as screen pixels.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tobbin {

TOBBIN_REGISTER(Canvas) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("worldCamera", &Canvas::worldCamera);
    t.field("planeDistance", &Canvas::planeDistance);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

TOBBIN_REGISTER(CanvasScaler) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.field("scaleFactor", &CanvasScaler::scaleFactor);
    t.field("referenceResolution", &CanvasScaler::referenceResolution);
    t.field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

namespace {
// Holds plain pointers, so a canvas must leave the list before it is destroyed. As a local static
// it is built on first use, whatever the order of static initialisation.
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
} // namespace

// This is the live list, not a copy: enabling or disabling a canvas while looping over it
// invalidates the loop.
const std::vector<Canvas*>& Canvas::all() {
    return enabledCanvases();
}

void Canvas::OnEnable() {
    enabledCanvases().push_back(this);
}
void Canvas::OnDisable() {
    std::erase(enabledCanvases(), this);
}

// The walk starts at the parent, so the canvas's own object never counts against it.
bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject().parent(); g; g = g->parent())
        if (auto* c = g->getComponent<Canvas>(); c && c->isActiveAndEnabled())
            return false;
    return true;
}

Camera* Canvas::eventCamera() const {
    return renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
}

glm::vec3 Canvas::screenToWorld(glm::vec2 screen) const {
    if (Camera* cam = eventCamera())
        return cam->screenToWorldPoint({screen.x, screen.y, planeDistance});
    return {screen.x, screen.y, 0};
}

glm::vec2 Canvas::worldToScreen(const glm::vec3& world) const {
    if (Camera* cam = eventCamera())
        return glm::vec2(cam->worldToScreenPoint(world));
    return {world.x, world.y};
}

float CanvasScaler::scaleFor(glm::vec2 screen) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // For a 1600x600 screen and an 800x600 reference k is (2, 1): Expand gives 1, Shrink gives 2,
    // and a match of 0.5 gives 1.41, since the blend is made on logarithms.
    glm::vec2 k = screen / referenceResolution;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(k.x, k.y);
    case ScreenMatchMode::Shrink:
        return std::max(k.x, k.y);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(k.x) + (std::log2(k.y) - std::log2(k.x)) * match);
}

void Canvas::fitToScreen() {
    if (sortingOrder < kMinSortingOrder || sortingOrder > kMaxSortingOrder) {
        if (!warnedOrder_)
            log::warnf("{}: canvas sorting order {} is outside {}..{}; clamped", gameObject().path(),
                       sortingOrder, kMinSortingOrder, kMaxSortingOrder);
        warnedOrder_ = true;
        sortingOrder = std::clamp(sortingOrder, kMinSortingOrder, kMaxSortingOrder);
    }
    glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    auto* scaler = getComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->scaleFor(screen) : 1.0f;
    // Written as a negation so that NaN, which the logarithms can yield for an empty screen, also
    // falls back to 1.
    if (!(scaleFactor_ > 0))
        scaleFactor_ = 1;

    RectTransform& rt = RectTransform::of(gameObject());
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.5f);
    rt.anchoredPosition = glm::vec2(0.0f);
    // Size times scale covers the screen: 1600x1200 pixels at factor 2 make 800x600 units.
    rt.sizeDelta = screen / scaleFactor_;

    Transform& t = transform();
    float scale = scaleFactor_;
    glm::vec3 position(screen * 0.5f, 0.0f);
    glm::quat rotation(1, 0, 0, 0);
    if (Camera* cam = eventCamera()) {
        rotation = cam->transform().rotation();
        position = cam->transform().position() + rotation * glm::vec3(0, 0, planeDistance);
        scale *= cam->unitsPerPixel();
    }
    glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1.0f);
    // Dividing by the parent's scale cancels it, so the canvas keeps its intended world scale; the
    // lower bound avoids a division by zero.
    glm::vec3 local = glm::vec3(scale) / glm::max(glm::abs(parentScale), glm::vec3(1e-6f));
    if (t.position() != position)
        t.setPosition(position);
    if (t.rotation() != rotation)
        t.setRotation(rotation);
    if (t.localScale() != local)
        t.setLocalScale(local);
}

void Canvas::dumpState(nlohmann::json& out) const {
    out["scaleFactor"] = scaleFactor_;
    out["rootCanvas"] = isRootCanvas();
}

} // namespace tobbin
