/*
 * Copies an object tree and places the copy. The clone is named and posed first and joins a parent
 * or the active scene last.
 */
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/scene.hpp"

namespace tobbin {

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    const Transform& t = original.transform();
    // Under a parent the local pose is reused, otherwise the world pose: an original at local x 1
    // under an unrotated, unscaled parent at x 5 lands at x 6.
    return Instantiate(original, parent ? t.localPosition() : t.position(),
                       parent ? t.localRotation() : t.rotation(), parent);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    GameObject* copy = cloneTree(original);
    copy->setName(original.name() + "(Clone)");
    copy->transform().setLocalPosition(position);
    copy->transform().setLocalRotation(rotation);
    // Placing the finished copy runs its hooks (when it is active) with every reference already remapped.
    if (parent)
        copy->transform().setParent(parent, false);
    else
        copy->moveToScene(Engine::current().scenes().activeScene());
    return copy;
}

Component* counterpart(const Component& component, const GameObject& copy) {
    const auto& src = component.gameObject().components();
    // Matching goes by index, so both component lists must still have the same order.
    for (std::size_t i = 0; i < src.size() && i < copy.components().size(); ++i)
        if (src[i].get() == &component)
            return copy.components()[i].get();
    return nullptr;
}

} // namespace tobbin
