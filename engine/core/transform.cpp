/*
 * Holds each object's placement relative to its parent and derives world values on demand. Setters
 * store local values and mark the subtree dirty; localToWorld() then rebuilds a cached matrix,
 * climbing through the parents as needed. The tree itself lives in the objects' parent_ and
 * children_ and in the scene's roots_, so the sibling and parent methods edit those lists.
 */
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/lifecycle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace tobbin {

// Goes down the whole subtree even where it is already dirty, so version_ rises on every
// descendant at each change. The cost grows with the size of the subtree.
void Transform::markDirty() {
    dirty_ = true;
    ++version_;
    for (auto* c : owner_->children_)
        c->transform_.markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // toMat4() and the products in rotation() expect a unit quaternion.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(glm::quat(glm::radians(degrees)));
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Scale acts first, then rotation, then translation, and the parent's matrix goes on the
        // left. A child at (1,0,0) under an unrotated parent at (5,0,0) with scale 2 lands at
        // (7,0,0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = owner_->parent_ ? owner_->parent_->transform_.localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}
glm::quat Transform::rotation() const {
    // Multiplies the local rotations up the chain instead of reading them from the matrix, where
    // scale is mixed in.
    glm::quat q = localRotation_;
    for (GameObject* p = owner_->parent_; p; p = p->parent_)
        q = p->transform_.localRotation_ * q;
    return q;
}
glm::vec3 Transform::lossyScale() const {
    // A plain product per axis that ignores rotations between levels. Under a parent scaled
    // (2,1,1), an unscaled child turned 90 degrees about z reports (2,1,1), although its own y
    // axis is the stretched one.
    glm::vec3 s = localScale_;
    for (GameObject* p = owner_->parent_; p; p = p->parent_)
        s *= p->transform_.localScale_;
    return s;
}
glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::setPosition(const glm::vec3& p) {
    if (owner_->parent_)
        setLocalPosition(owner_->parent_->transform_.inverseTransformPoint(p));
    else
        setLocalPosition(p);
}
void Transform::setRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's inverse must stand on the left.
    if (owner_->parent_)
        setLocalRotation(glm::inverse(owner_->parent_->transform_.rotation()) * q);
    else
        setLocalRotation(q);
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(glm::quat(glm::radians(degrees)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1));
}
// Needs non-zero scales up to the root, since a zero scale leaves a matrix without an inverse.
// setPosition() and setParent() depend on this too.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent())
        t = t->parent();
    return t;
}

std::size_t Transform::childCount() const {
    return owner_->children_.size();
}
Transform* Transform::child(std::size_t i) const {
    return i < owner_->children_.size() ? &owner_->children_[i]->transform_ : nullptr;
}

// Follows one name per level through direct children, and the first match wins. "arm/hand" takes
// the child "arm", then searches its children for "hand". An empty path yields this transform
// itself.
Transform* Transform::find(std::string_view path) const {
    const GameObject* g = owner_;
    while (!path.empty() && g) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : g->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        g = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return g ? const_cast<Transform*>(&g->transform_) : nullptr;
}

// The walk starts at the owner itself, so a transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const GameObject* g = owner_; g; g = g->parent_)
        if (g == other.owner_)
            return true;
    return false;
}

int Transform::siblingIndex() const {
    // The empty fallback is a temporary, so the conditional yields a copy of the list, kept alive
    // by the reference.
    const auto& list = owner_->parent_
                           ? owner_->parent_->children_
                           : (owner_->scene_ ? owner_->scene_->roots_ : std::vector<GameObject*>{});
    auto it = std::find(list.begin(), list.end(), owner_);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
    auto* list =
        owner_->parent_ ? &owner_->parent_->children_ : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
    if (!list)
        return;
    // Removed before clamping, so index counts positions in the list without this object: in
    // [A,B,C], moving A to 1 gives [B,A,C].
    std::erase(*list, owner_);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, owner_);
    // Order does not affect the matrices, so the version rises without marking anything dirty.
    ++version_;
}
void Transform::setAsLastSibling() {
    // Far above any real list size; the clamp turns it into the end.
    setSiblingIndex(1 << 30);
}
void Transform::setAsFirstSibling() {
    setSiblingIndex(0);
}

void Transform::setParent(Transform* parentTransform, bool worldPositionStays) {
    GameObject* newParent = parentTransform ? parentTransform->owner_ : nullptr;
    GameObject* self = owner_;
    if (newParent == self->parent_)
        return;
    // Starting at newParent itself also rejects an object as its own parent. A cycle would make
    // the loops up the parents endless.
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == self) {
            log::warnf("Cannot make {} a child of its own descendant", self->name());
            return;
        }
    // Read before the links change, because these values are computed through the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    if (self->parent_)
        std::erase(self->parent_->children_, self);
    else if (self->scene_)
        std::erase(self->scene_->roots_, self);
    self->parent_ = newParent;
    GameObject::treeChanged();
    if (newParent) {
        newParent->children_.push_back(self);
        if (newParent->scene_ != self->scene_)
            self->setScene(newParent->scene_);
    } else if (self->scene_) {
        self->scene_->roots_.push_back(self);
    } else if (Engine::exists() && !self->isPrototype()) {
        // unreachable: objects always have a scene unless they are prototypes
    }
    // Writes the fields directly, so the subtree is marked once below rather than at each setter.
    // Without worldPositionStays the local values remain and the world placement changes.
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            localPosition_ = p->inverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
            glm::vec3 ps = p->lossyScale();
            // Divides out the parent's scale per axis: world 6 under parent 2 gives local 3. A
            // zero parent axis gives 0 instead of a division by zero.
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                    ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    // The whole subtree hears of it (colliders below look for their new body, for example).
    std::vector<Ref<Component>> hearers;
    // Gathers references before calling any hook, since a hook may alter the tree or destroy
    // components; the destroyed ones then read null and are skipped.
    self->visit(true, [&](const GameObject& g) {
        for (auto& c : g.components_)
            hearers.emplace_back(c.get());
        return true;
    });
    for (auto& r : hearers)
        if (Component* c = r.get())
            Lifecycle::call(*c, &Component::OnTransformParentChanged, "OnTransformParentChanged");
    self->refreshActive();
}

} // namespace tobbin
