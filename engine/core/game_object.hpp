#pragma once
// GameObject and its Transform.

#include "engine/core/component.hpp"
#include "engine/core/value.hpp"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin {

class Scene;
class GameObject;

// Position, rotation and scale of a GameObject relative to its parent; world values are derived.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    // Euler angles in degrees (z is the 2D rotation).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);
    void translate(const glm::vec3& delta) { setPosition(position() + delta); }

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    Transform* parent() const;
    // Re-parents. With worldPositionStays the world pose is kept, otherwise the local values are.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    std::size_t childCount() const;
    Transform* child(std::size_t i) const;
    // Child by relative path "a/b/c" (names), or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();

    // Bumped on every change of this transform or of an ancestor (caches compare it).
    std::uint64_t version() const { return version_; }

private:
    friend class GameObject;
    void markDirty();

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 0;
};

class GameObject final : public Object {
    TOBBIN_TYPE(GameObject, GameObject)

    // New objects go to the active scene, active.
    static GameObject* create(std::string name = "GameObject");
    // An object outside every scene (templates and objects being built): never active, runs no hooks.
    static GameObject* createDetached(std::string name);
    // Moves a root object (with its children) into a scene, activating it there when it is active.
    void moveToScene(Scene* scene);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void setName(std::string n) override {
        name_ = std::move(n);
        treeChanged();
    }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    Scene* scene() const { return scene_; }
    // The object's path from its scene root: "/Root/Child".
    std::string path() const;

    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        tag_ = std::move(t);
        treeChanged();
    }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Components in order.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T, class... A> T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component of a registered type by name (nullptr for unknown or abstract types).
    Component* addComponent(const TypeInfo& type);
    Component* addComponent(std::string_view typeName);

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    // Depth first, own object first; inactive objects only with includeInactive.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& g) {
            found = g.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& g) {
            for (auto* t : g.getComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // Own object first, then the ancestors.
    template <class T> T* getComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy_)
                if (auto* t = g->getComponent<T>())
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy_)
                for (auto* t : g->getComponents<T>())
                    out.push_back(t);
        return out;
    }

    // Runs the operation of that name on each component of this object that has one; components without
    // it ignore the message, and so do inactive objects.
    void sendMessage(std::string_view op, const Value& arg = {});
    // The same on this object and then its ancestors.
    void sendMessageUpwards(std::string_view op, const Value& arg = {});
    // The same on this object and all its active descendants (depth first).
    void broadcastMessage(std::string_view op, const Value& arg = {});

    // Static look-ups over the loaded scenes (active objects only).
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

    // Walks this object and its descendants depth first while fn returns true.
    template <class F> bool visit(bool includeInactive, F&& fn) const {
        if (!includeInactive && !activeInHierarchy_)
            return true;
        if (!fn(*this))
            return false;
        for (auto* c : children_)
            if (!c->visit(includeInactive, fn))
                return false;
        return true;
    }

    bool destroyPending() const { return destroyPending_; }
    // Moves on every change of the object trees' shape: an object made or destroyed, a component added or
    // removed, a parent, name, tag or layer changed (not a pose, not an active flag). A walk over trees may
    // keep what it found for as long as this stays.
    static std::uint64_t treeVersion() { return treeVersion_; }
    // Objects that belong to a loaded template (never active, never run hooks).
    bool isPrototype() const { return scene_ == nullptr; }

private:
    friend class Transform;
    friend class Engine;
    friend class Lifecycle;
    friend class SceneManager;
    explicit GameObject(std::string name);
    void attach(std::unique_ptr<Component> c);
    void setScene(Scene* s);
    void refreshActive();
    void collectActiveChanges(std::vector<GameObject*>& changed);
    static void runActiveHooks(const std::vector<GameObject*>& changed);
    static void treeChanged() { ++treeVersion_; }
    static inline std::uint64_t treeVersion_ = 0;

    std::string name_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroying_ = false;
    std::size_t storeIndex_ = 0;
};

template <class T> T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

// Destruction. Destroy happens at the end of the frame (or after a delay of game time); DestroyImmediate
// at once. Destroying a component removes only that component.
void Destroy(Object* object, double delay = 0);
void DestroyImmediate(Object* object);
// Keeps a root object (and its children) across single scene loads.
void DontDestroyOnLoad(GameObject* object);

// Copies a live object tree or a template: the copy's root is named name + "(Clone)". References inside
// the copied tree point into the copy; references outside it stay. The copy keeps the source's active flag.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// The component of a copy of component's object that matches it (same place in the component list).
Component* counterpart(const Component& component, const GameObject& copy);
// The same for a component: copies its object and returns the matching component of the copy.
template <class T> T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.gameObject(), parent);
    return static_cast<T*>(counterpart(original, *copy));
}

// Over the loaded scenes (including the persistent one), in scene then hierarchy order.
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false);

} // namespace tobbin

namespace tobbin::detail {
// Calls fn for every root object of the loaded scenes (persistent scene last) until it returns false.
void forEachLoadedRoot(const std::function<bool(GameObject&)>& fn);
} // namespace tobbin::detail

template <class T> std::vector<T*> tobbin::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::forEachLoadedRoot([&](GameObject& root) {
        for (auto* t : root.getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
        return true;
    });
    return out;
}

template <class T> T* tobbin::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::forEachLoadedRoot([&](GameObject& root) {
        found = root.getComponentInChildren<T>(includeInactive);
        return found == nullptr;
    });
    return found;
}
