#pragma once
// 3D colliders for ray queries only (no simulation): boxes and spheres in their object's local space.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/query.hpp"
#include "engine/physics/ray.hpp"

#include <glm/glm.hpp>
#include <vector>

namespace tobbin {

class Collider;

struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    explicit operator bool() const { return collider.get() != nullptr; }
};

class Collider : public Component {
    TOBBIN_TYPE(Collider, Component)

public:
    ~Collider() override;
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // Where the ray (unit direction) first meets the surface within maxDistance. With backFaces, a ray
    // starting inside meets the surface on its way out; otherwise the collider is not hit from inside.
    virtual bool raycast(const Ray& ray, float maxDistance, bool backFaces, RaycastHit& hit) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Whether the shape data can be used; warns (once) when not.
    virtual bool valid() const = 0;
    void warnBadData(const std::string& what) const;
    bool isTrigger_ = false;

private:
    bool listed_ = false;
    mutable bool warned_ = false;
};

class BoxCollider final : public Collider {
    TOBBIN_TYPE(BoxCollider, Collider)

public:
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c) { center_ = c; }
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s) { size_ = s; }
    bool raycast(const Ray& ray, float maxDistance, bool backFaces, RaycastHit& hit) const override;

protected:
    bool valid() const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
    TOBBIN_TYPE(SphereCollider, Collider)

public:
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c) { center_ = c; }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    bool raycast(const Ray& ray, float maxDistance, bool backFaces, RaycastHit& hit) const override;

protected:
    bool valid() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

namespace Physics {
// Every enabled 3D collider the ray meets (one hit each), sorted by distance.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kUnbounded,
                                   std::uint32_t layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The engine-wide switch that lets ray queries hit back faces (rays starting inside a collider).
bool queriesHitBackfaces();
void setQueriesHitBackfaces(bool on);
} // namespace Physics

} // namespace tobbin
