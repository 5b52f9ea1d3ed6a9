#pragma once
// Orthographic camera looking along its forward axis (+z by default): the view is 2 × orthographicSize
// world units high and aspect times as wide.
//
// Screen points are in pixels with the origin at the bottom left; viewport points run 0..1 across the
// view; in both, z is the distance in world units in front of the camera.

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/ray.hpp"
#include "engine/render/bounds.hpp"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace tobbin {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
    TOBBIN_TYPE(Camera, Component)

    float orthographicSize = 5;
    float aspectOverride = 0; // 0: the screen's width / height
    Color backgroundColor{0.53f, 0.78f, 0.92f, 1};
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    std::uint32_t cullingMask = 0xFFFFFFFFu; // physics layers drawn
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The first enabled camera tagged "MainCamera", in the order cameras were enabled; nullptr if none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // World units per screen pixel.
    float unitsPerPixel() const;

    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the screen point, along the camera's forward axis.
    Ray screenPointToRay(const glm::vec3& screen) const;
    // What the camera sees, in world space (x and y; z spans the clip planes).
    Bounds viewBounds() const;
    bool sees(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::CameraClearFlags, {"solidColor", tobbin::CameraClearFlags::SolidColor},
            {"depth", tobbin::CameraClearFlags::Depth}, {"nothing", tobbin::CameraClearFlags::Nothing})
