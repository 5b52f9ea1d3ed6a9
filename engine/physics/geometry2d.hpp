#pragma once
// 2D geometry used to turn collider fields into Box2D shapes: affine maps, point clean-up, convexity and
// ear-clipping triangulation.

#include <algorithm>
#include <array>
#include <box2d/box2d.h>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace tobbin {

class Transform;

// x' = m * x + t.
struct Affine2 {
    glm::mat2 m{1.0f};
    glm::vec2 t{0.0f};

    glm::vec2 apply(glm::vec2 p) const { return m * p + t; }
    // The larger of the two axis scales (circle radii scale by it).
    float maxScale() const { return std::max(glm::length(m[0]), glm::length(m[1])); }
    bool nearlyEquals(const Affine2& o) const;
};

// World position and angle (radians about z) of a transform as a Box2D pose. false when a part of it is not
// a finite number: that part is given as 0, since Box2D must never be handed one.
bool poseOf(const Transform& t, b2Vec2& position, float& angle);
// The pose of a new body: a part of the transform's pose that is not a number is put at 0 instead, with a
// warning.
void startPoseOf(Transform& t, std::string_view name, b2Vec2& position, float& angle);
// The pose of a body whose transform moved: a part of it that is not a number stays the body's own, and the
// transform is put back there, with a warning.
void movedPoseOf(Transform& t, std::string_view name, const b2Body& body, b2Vec2& position, float& angle);
// The map from an object's local coordinates to the frame of a body whose pose follows `bodyOwner`.
Affine2 localToBody(const Transform& object, const Transform& bodyOwner);

inline b2Vec2 toB2(glm::vec2 v) {
    return {v.x, v.y};
}
inline glm::vec2 toGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

// Drops points closer than Box2D's welding distance to the previous kept point (and a closing duplicate).
std::vector<glm::vec2> weldPoints(const std::vector<glm::vec2>& points, bool closed);
// Signed area (positive when counter-clockwise).
float signedArea(const std::vector<glm::vec2>& polygon);
bool isConvex(const std::vector<glm::vec2>& polygon);
// Triangles of a simple polygon (either winding), empty when it cannot be triangulated.
std::vector<std::array<glm::vec2, 3>> triangulate(const std::vector<glm::vec2>& polygon);
// Farthest a shape's point may lie from its body (units); beyond it Box2D's sums overflow.
inline constexpr float kMaxShapeExtent = 1e5f;
// Whether a point of a shape is finite and within kMaxShapeExtent of its body.
bool withinReach(glm::vec2 p);
// Whether Box2D accepts these points as one convex polygon (enough distinct points, some area, and all
// within a sane distance of the body).
bool usablePolygon(const std::vector<glm::vec2>& points);

} // namespace tobbin
