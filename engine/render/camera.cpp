/*
 * Maps points between world, viewport and screen space for an orthographic view, and tracks which
 * cameras are enabled. World points go through viewport points to reach the screen, and screen
 * points come back the same way, so the two viewport conversions hold all the camera geometry.
 * Sizes in pixels come from the screen and are read at each call, so results follow a resize.
 */
#include "engine/render/camera.hpp"

#include "engine/render/screen.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace tobbin {

TOBBIN_REGISTER(Camera) {
    t.field("orthographicSize", &Camera::orthographicSize);
    // Stored as "aspect", though it fills the override; 0 or less leaves the ratio to the screen.
    t.field("aspect", &Camera::aspectOverride);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("depth", &Camera::depth);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
}

namespace {
// The list does not own its cameras: an entry stays usable only because OnDisable takes it out.
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> list;
    return list;
}
} // namespace

Camera* Camera::main() {
    for (Camera* c : enabledCameras())
        if (c->compareTag("MainCamera"))
            return c;
    return nullptr;
}

// This is the live list, so enabling or disabling a camera while looping over it invalidates the
// loop's iterators.
const std::vector<Camera*>& Camera::allCameras() {
    return enabledCameras();
}

void Camera::OnEnable() {
    enabledCameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(enabledCameras(), this);
}

float Camera::aspect() const {
    if (aspectOverride > 0)
        return aspectOverride;
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}
int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::unitsPerPixel() const {
    // With orthographicSize 5 and a screen 1000 pixels high, a pixel covers 10 / 1000 = 0.01
    // units.
    return 2 * orthographicSize / static_cast<float>(std::max(1, pixelHeight()));
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    // Only position and rotation are undone, so the transform's scale does not change the view.
    // With size 5 and aspect 2, local x = 5 gives 5 / 20 + 0.5 = 0.75.
    glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, local.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    const Transform& t = transform();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Exact reverse of worldToViewportPoint; change both together or round trips drift.
    glm::vec3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z};
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}
glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}
glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}
glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
    Ray r;
    r.origin = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
    r.direction = transform().rotation() * glm::vec3(0, 0, 1);
    return r;
}

Bounds Camera::viewBounds() const {
    // Starts from a real corner, since a default box would pull the world origin into the result.
    Bounds b = Bounds::fromMinMax(viewportToWorldPoint({0, 0, nearClipPlane}),
                                  viewportToWorldPoint({0, 0, nearClipPlane}));
    for (glm::vec3 v :
         {glm::vec3(1, 0, nearClipPlane), glm::vec3(0, 1, farClipPlane), glm::vec3(1, 1, farClipPlane),
          glm::vec3(0, 0, farClipPlane), glm::vec3(1, 1, nearClipPlane)})
        b.encapsulate(viewportToWorldPoint(v));
    return b;
}

} // namespace tobbin
