/*
 * Prepares transforms and collider outlines for Box2D. The pose functions read a position and
 * angle from a Transform and replace parts that are not finite, and `localToBody` builds on them
 * to map an object's points into a body's frame. The outline functions drop near-duplicate points,
 * measure area and winding, test convexity, split concave outlines into triangles and check the
 * limits of a polygon. No state is kept between calls, but `startPoseOf` and `movedPoseOf` may
 * write a repaired pose back to the transform.
 */
#include "engine/physics/geometry2d.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#include <array>
#include <cmath>

namespace tobbin {
namespace {
// Half the slop is the distance under which Box2D merges polygon vertices, so points kept here are
// not merged later.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

// Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1. The winding and ear tests
// below depend on this sign.
float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}
} // namespace

bool Affine2::nearlyEquals(const Affine2& o) const {
    constexpr float eps = 1e-5f;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            if (std::abs(m[c][r] - o.m[c][r]) > eps)
                return false;
    return std::abs(t.x - o.t.x) <= eps && std::abs(t.y - o.t.y) <= eps;
}

namespace {
// The pose of t with each part that is not a finite number taken from the fallback; false when one was not.
bool poseOr(const Transform& t, b2Vec2 fallbackPosition, float fallbackAngle, b2Vec2& position,
            float& angle) {
    const glm::vec3 p = t.position();
    const glm::vec3 right = t.rotation() * glm::vec3(1, 0, 0);
    position.Set(p.x, p.y);
    // The angle is the direction of the turned x axis in the xy plane: a quarter turn gives (0, 1)
    // and so pi/2.
    angle = std::atan2(right.y, right.x);
    const bool finitePosition = position.IsValid(), finiteAngle = b2IsValid(angle);
    // Position is replaced as a whole: (NaN, 3) with fallback (0, 0) becomes (0, 0), not (0, 3).
    // The angle is judged separately.
    if (!finitePosition)
        position = fallbackPosition;
    if (!finiteAngle)
        angle = fallbackAngle;
    return finitePosition && finiteAngle;
}

// Puts a transform whose position or rotation is not a number at a body's pose (its z, and its rotation
// when that is a number, are kept).
void placeAt(Transform& t, b2Vec2 position, float angle) {
    const glm::vec3 old = t.position();
    t.setPosition({position.x, position.y, std::isfinite(old.z) ? old.z : 0.0f});
    const glm::quat q = t.rotation();
    // One NaN or infinite component spoils the sum, so a single test covers all four. A finite
    // rotation is left alone because rebuilding it from the angle would lose any tilt out of the
    // plane.
    if (!std::isfinite(q.w + q.x + q.y + q.z))
        t.setRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
}

// The pose of t for its body; a part of it that is not a number is the fallback's, written back to t with a
// warning that says what became of the object.
void checkedPoseOf(Transform& t, std::string_view name, std::string_view outcome, b2Vec2 fallbackPosition,
                   float fallbackAngle, b2Vec2& position, float& angle) {
    if (poseOr(t, fallbackPosition, fallbackAngle, position, angle))
        return;
    log::warnf("{}: its position or rotation is not a number; {}", name, outcome);
    placeAt(t, position, angle);
}
} // namespace

bool poseOf(const Transform& t, b2Vec2& position, float& angle) {
    return poseOr(t, b2Vec2(0, 0), 0, position, angle);
}

void startPoseOf(Transform& t, std::string_view name, b2Vec2& position, float& angle) {
    checkedPoseOf(t, name, "its body starts at 0", b2Vec2(0, 0), 0, position, angle);
}

void movedPoseOf(Transform& t, std::string_view name, const b2Body& body, b2Vec2& position, float& angle) {
    checkedPoseOf(t, name, "it stays where its body is", body.GetPosition(), body.GetAngle(), position,
                  angle);
}

Affine2 localToBody(const Transform& object, const Transform& bodyOwner) {
    b2Vec2 p;
    float angle;
    poseOf(bodyOwner, p, angle);
    const glm::mat4& w = object.localToWorld();
    const float c = std::cos(-angle), s = std::sin(-angle);
    // Columns of a rotation by -angle. For a body at (2, 0) turned 90 degrees, an object at (2, 1)
    // is offset by (0, 1) and lands at (1, 0). Only the body's position and rotation are undone,
    // so world scale stays in `m`.
    const glm::mat2 unrotate(c, s, -s, c);
    Affine2 a;
    a.m = unrotate * glm::mat2(glm::vec2(w[0]), glm::vec2(w[1]));
    a.t = unrotate * (glm::vec2(w[3]) - toGlm(p));
    return a;
}

std::vector<glm::vec2> weldPoints(const std::vector<glm::vec2>& points, bool closed) {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    // Distance is measured from the last kept point, so small steps add up: with a weld distance
    // of 0.0025, x = 0, 0.002, 0.004 keeps 0 and 0.004.
    for (glm::vec2 p : points)
        if (out.empty() || glm::distance(out.back(), p) > kWeld)
            out.push_back(p);
    // Several trailing points may lie near the first, hence the loop; the first point always
    // stays.
    if (closed)
        while (out.size() > 1 && glm::distance(out.front(), out.back()) <= kWeld)
            out.pop_back();
    return out;
}

float signedArea(const std::vector<glm::vec2>& polygon) {
    float a = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i)
        a += cross(polygon[i], polygon[(i + 1) % n]);
    return 0.5f * a;
}

// Convex means that all turns go the same way, whichever way that is. Nearly straight corners have
// no say, and fewer than three points also return true, so the point count needs its own check.
bool isConvex(const std::vector<glm::vec2>& polygon) {
    const std::size_t n = polygon.size();
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float c = cross(polygon[(i + 1) % n] - polygon[i], polygon[(i + 2) % n] - polygon[(i + 1) % n]);
        if (std::abs(c) < 1e-9f)
            continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}

std::vector<std::array<glm::vec2, 3>> triangulate(const std::vector<glm::vec2>& polygon) {
    if (polygon.size() < 3)
        return {};
    std::vector<glm::vec2> ring = polygon;
    // The corner and inside tests below assume counter-clockwise order.
    if (signedArea(ring) < 0)
        std::reverse(ring.begin(), ring.end());
    std::vector<std::array<glm::vec2, 3>> out;
    auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        // Points on an edge count as inside, so a vertex touching an ear's border blocks it.
        return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
    };
    // Ear clipping: O(n^2) per ear, fine for the hand-written outlines of colliders.
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            glm::vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (cross(b - a, c - b) <= 0)
                continue; // reflex or flat corner
            bool blocked = false;
            for (std::size_t j = 0; j < n && !blocked; ++j) {
                // The ear's own corners would count as inside and block every ear.
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n)
                    continue;
                blocked = inside(ring[j], a, b, c);
            }
            if (blocked)
                continue;
            // Each ear removes one point, so n points end as n - 2 triangles: 5 points give two
            // ears and the final three.
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
            return {}; // self-intersecting outline
    }
    out.push_back({ring[0], ring[1], ring[2]});
    return out;
}

bool withinReach(glm::vec2 p) {
    // Comparisons with NaN are false, so this form rejects NaN as well as infinity.
    return std::abs(p.x) <= kMaxShapeExtent && std::abs(p.y) <= kMaxShapeExtent;
}

bool usablePolygon(const std::vector<glm::vec2>& points) {
    if (points.size() < 3 || points.size() > b2_maxPolygonVertices)
        return false;
    for (glm::vec2 p : points)
        if (!withinReach(p))
            return false;
    // Either winding passes. Reach is checked first, which keeps these products finite.
    return std::abs(signedArea(points)) > kMinArea;
}

} // namespace tobbin
