/*
 * Ties a renderer to its render system and to its material. Construction and destruction keep it
 * in the list of known renderers, enabling and disabling in the list of those to draw.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/render_system.hpp"

#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(Renderer) {
    t.field("sortingLayerName", &Renderer::sortingLayerName);
    t.field("sortingOrder", &Renderer::sortingOrder);
    t.field("material", &Renderer::materialAsset);
}

float RenderContext::viewAngle(const glm::quat& worldRotation) const {
    // Follows where the rotated x axis points on screen: a quarter turn about z under an unrotated
    // camera gives (0, 1), so 90 degrees.
    glm::vec3 right = toCamera * (worldRotation * glm::vec3(1, 0, 0));
    return glm::degrees(std::atan2(right.y, right.x));
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    materialAsset = AssetRef<Material>(std::move(m));
    // The next material() call copies the new material instead of handing out the shared one.
    ownsMaterial_ = false;
}

Material* Renderer::material() {
    if (!ownsMaterial_) {
        Material* shared = materialAsset.get();
        // Copying first keeps changes made through the returned pointer from reaching other
        // renderers of the asset.
        materialAsset =
            AssetRef<Material>(shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>());
        ownsMaterial_ = true;
    }
    return materialAsset.get();
}

void Renderer::dumpState(nlohmann::json& out) const {
    const Color c = tint();
    out["tint"] = {c.r, c.g, c.b, c.a};
}

Color Renderer::materialTint() const {
    Material* m = materialAsset.get();
    return m ? m->getColor("_Color") : Color{};
}

Renderer::Renderer() {
    if (auto* rs = RenderSystem::instance())
        rs->know(*this);
}

Renderer::~Renderer() {
    if (knownBy_)
        knownBy_->forget(*this);
}

void Renderer::OnEnable() {
    if (auto* rs = RenderSystem::instance())
        rs->add(*this);
}
void Renderer::OnDisable() {
    if (auto* rs = RenderSystem::instance())
        rs->remove(*this);
}

} // namespace tobbin
