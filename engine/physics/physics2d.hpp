#pragma once
// Queries against the 2D world: ray casts, point and area overlaps, and the camera-ray query used for
// touches. Distances are in world units; results of the "All" queries are nearest first.

#include "engine/core/object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/query.hpp"
#include "engine/physics/ray.hpp"

#include <glm/glm.hpp>
#include <vector>

namespace tobbin {

class Rigidbody2D;

struct RaycastHit2D {
    Ref<Collider2D> collider;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float distance = 0;
    float fraction = 0; // distance over the cast's length (0 for unbounded casts)

    explicit operator bool() const { return collider.get() != nullptr; }
    Rigidbody2D* rigidbody() const;
};

namespace Physics2D {

// The first collider along the ray from origin in direction (any length), up to distance. A collider that
// contains the origin is hit at distance 0 when the engine-wide setting says so.
RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kUnbounded,
                     std::uint32_t layerMask = kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider along the ray (one hit each, its nearest), sorted by distance.
std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kUnbounded,
                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider2D*>
OverlapPointAll(glm::vec2 point, std::uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders overlapping the axis-aligned box with corners a and b.
Collider2D* OverlapArea(glm::vec2 a, glm::vec2 b, std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider2D*>
OverlapAreaAll(glm::vec2 a, glm::vec2 b, std::uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Every 2D collider under a 3D ray (a camera ray through a screen point): each collider lies in the plane
// z = its object's world z, and is hit where the ray crosses that plane inside its shape. Ordered by
// distance along the ray (for a camera looking along +z: the collider object's z, nearest first). The
// normal is the ray's direction in the plane, reversed (zero for a ray straight along z). Triggers follow
// the engine-wide setting.
std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = kUnbounded,
                                                std::uint32_t layerMask = kDefaultRaycastLayers);

// Engine-wide settings (of the running engine's physics).
glm::vec2 gravity();
void setGravity(glm::vec2 g);
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);
bool queriesStartInColliders();
void setQueriesStartInColliders(bool on);

} // namespace Physics2D

} // namespace tobbin
