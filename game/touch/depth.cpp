/*
 * Gives objects their depth in two ways: a fixed table holds a z for each physics layer, and walks
 * over a hierarchy read or set the sorting layer of its renderers. OrderOnZ uses the layer the
 * object has at the time of the call, so a caller that changes the layer must do so first. The
 * camera lookup keeps its state in function statics shared by its callers.
 */
#include "game/touch/depth.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"

namespace Quendle::Tobbinvale {

ZOrder::ZOrder()
    : order{0, 1, 1, 1, 1, -11, 1, 1, -10, -9, -7, -8, -6, -4, -5, -3, -2, -1, 1, 1, 1, 1, 0, 0, 0} {}

ZOrder& ZOrder::Instance() {
    static ZOrder z;
    return z;
}

void ZOrder::OrderOnZ(tobbin::GameObject* pGO) const {
    if (!pGO)
        return;
    int layer = pGO->layer();
    if (layer < 0 || layer >= static_cast<int>(order.size()))
        return; // no z for this layer
    glm::vec3 p = pGO->transform().position();
    // Layer 8 gives z -10 and layer 9 gives -9, so layer 8 lies nearer to the viewer.
    float z = order[static_cast<std::size_t>(layer)];
    if (p.z != z)
        pGO->transform().setPosition({p.x, p.y, z});
}

void ZOrder::OrderInLayer(tobbin::Transform* pObj, int init, const std::string& layer, int mod) {
    if (!pObj)
        return;
    pObj->gameObject().visit(true, [&](const tobbin::GameObject& g) {
        if (auto* r = g.getComponent<tobbin::Renderer>()) {
            // Added to the present order, so a second call shifts it again; a mod of 0 leaves it
            // alone.
            r->sortingOrder += init * mod;
            r->sortingLayerName = layer;
        }
        return true;
    });
}

tobbin::Camera* CameraExt::main() {
    static tobbin::Ref<tobbin::Camera> cached;
    static std::uint64_t frame = 0, madeFor = 0;
    auto& e = tobbin::Engine::current();
    // An empty cache also forces a lookup, so without a main camera each call asks again.
    if (tobbin::Engine::changedSince(madeFor) || frame != e.time().frameCount || !cached) {
        cached = tobbin::Ref<tobbin::Camera>(tobbin::Camera::main());
        frame = e.time().frameCount;
    }
    return cached.get();
}

std::string GetSortingLayerRecursive(const tobbin::GameObject& obj) {
    if (auto* r = obj.getComponent<tobbin::Renderer>())
        return r->sortingLayerName;
    // An empty name from a child counts as not found, and the search goes on with the next child.
    for (auto* c : obj.children())
        if (std::string s = GetSortingLayerRecursive(*c); !s.empty())
            return s;
    return {};
}

void SetLayerRecursive(tobbin::GameObject& go, const std::string& sortingLayerName) {
    go.visit(true, [&](const tobbin::GameObject& g) {
        for (auto* r : g.getComponents<tobbin::Renderer>())
            r->sortingLayerName = sortingLayerName;
        return true;
    });
}

} // namespace Quendle::Tobbinvale
