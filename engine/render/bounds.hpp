/*
 * Keeps a box as its middle and half its size, so that the containment and overlap tests each
 * compare one distance per axis, edges included.
 */
#pragma once
// Axis-aligned box in world space.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace tobbin {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size

    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    bool overlaps(const Bounds& o) const {
        return glm::all(glm::lessThanEqual(glm::abs(center - o.center), extents + o.extents));
    }
    // A default box already holds the origin and keeps it when grown, so begin with fromMinMax(p,
    // p).
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

} // namespace tobbin
