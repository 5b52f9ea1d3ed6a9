#pragma once
// Canvas: the root of an interface hierarchy, covering the screen.
//
// Canvases are drawn after the world cameras, by ascending sorting order (−32768..32767; equal orders in
// the order the canvases were enabled); inside a canvas, objects are drawn depth first in sibling order, so
// a later sibling draws on top of an earlier one. A canvas inside another canvas is drawn as part of it.
//
// Overlay canvases live in screen space: their world units are screen pixels (origin bottom left). A
// camera canvas sits planeDistance in front of its event camera, scaled to cover its view; points of the
// screen are turned into its world space through that camera. Without a camera it works as an overlay.

#include "engine/core/reflection.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace tobbin {

class Camera;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
    TOBBIN_TYPE(Canvas, Component)

    static constexpr int kMinSortingOrder = -32768;
    static constexpr int kMaxSortingOrder = 32767;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;

    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& all();

    // Not inside another enabled canvas.
    bool isRootCanvas() const;
    // Screen pixels per canvas unit (set by a CanvasScaler, else 1).
    float scaleFactor() const { return scaleFactor_; }
    // The camera that turns screen points into this canvas's space: the world camera of a camera canvas,
    // none for an overlay.
    Camera* eventCamera() const;

    glm::vec3 screenToWorld(glm::vec2 screen) const;
    glm::vec2 worldToScreen(const glm::vec3& world) const;

    // Fits a root canvas to the screen (scale factor, size and placement); called by every interface pass.
    void fitToScreen();

    void OnEnable() override;
    void OnDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    float scaleFactor_ = 1;
    bool warnedOrder_ = false;
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Sets the scale factor of the canvas on its object: constant, or following the screen's size against a
// reference resolution (matchWidthOrHeight: 0 follows the width, 1 the height, between them a blend).
class CanvasScaler : public Component {
    TOBBIN_TYPE(CanvasScaler, Component)

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    // The scale factor for a screen of this size.
    float scaleFor(glm::vec2 screen) const;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::CanvasRenderMode, {"screenSpaceOverlay", tobbin::CanvasRenderMode::ScreenSpaceOverlay},
            {"screenSpaceCamera", tobbin::CanvasRenderMode::ScreenSpaceCamera})
TOBBIN_ENUM(tobbin::CanvasScaleMode, {"constantPixelSize", tobbin::CanvasScaleMode::ConstantPixelSize},
            {"scaleWithScreenSize", tobbin::CanvasScaleMode::ScaleWithScreenSize})
TOBBIN_ENUM(tobbin::ScreenMatchMode, {"matchWidthOrHeight", tobbin::ScreenMatchMode::MatchWidthOrHeight},
            {"expand", tobbin::ScreenMatchMode::Expand}, {"shrink", tobbin::ScreenMatchMode::Shrink})
