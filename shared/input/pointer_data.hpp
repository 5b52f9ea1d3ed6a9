#pragma once
// One pointer's record for one frame, and the interfaces of touchable components.

#include "engine/core/component.hpp"
#include "engine/physics/ray.hpp"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Quendle::Tools {

class PointerData {
public:
    enum class TypeEvent : std::int32_t {
        Release = 0,
        Drag = 1,
        Stay = 2,
        Press = 3,
        ForcePress = 4,
        Cancel = 5
    };

    PointerData(glm::vec2 position, TypeEvent kind, std::int32_t id)
        : type(kind), pointerPos(position), idPointer(id) {}

    TypeEvent Type() const { return type; }
    glm::vec2 PointerPos() const { return pointerPos; }
    std::int32_t IdPointer() const { return idPointer; }

    glm::vec3 HitPosition{0.0f};
    glm::vec3 HitNormal{0.0f};
    tobbin::Ray Ray{glm::vec3(0.0f), glm::vec3(0.0f)};

private:
    TypeEvent type;
    glm::vec2 pointerPos;
    std::int32_t idPointer;
};

// Touchable components implement any combination of these (and must be components).
class ITouchable {
public:
    virtual ~ITouchable() = default;
    virtual std::int32_t IdInterraction() const = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void OnPress(PointerData& data) = 0;
};
class ITouchableAndRelease {
public:
    virtual ~ITouchableAndRelease() = default;
    virtual void OnRelease(PointerData& data) = 0;
};
class IDragable {
public:
    virtual ~IDragable() = default;
    virtual void OnDrag(PointerData& data) = 0;
};

// A subscription list of pointer handlers: ordered, duplicates allowed, removal by identity (the target
// component and a slot number). The target is a checked reference: a destroyed target is never called. The
// list is an immutable value replaced on every change, so handlers may subscribe and unsubscribe while it is
// being delivered.
class PointerEvent {
public:
    using Fn = std::function<void(PointerData&)>;
    struct Handler {
        tobbin::Ref<tobbin::Component> target;
        int slot = 0;
        Fn fn;
        // Identity, also once the target is gone.
        bool is(const tobbin::Ref<tobbin::Component>& t, int s) const {
            return slot == s && target.rawSlot() == t.rawSlot() &&
                   target.rawGeneration() == t.rawGeneration();
        }
    };
    void add(tobbin::Component& target, int slot, Fn fn);
    // Removes the last subscription of (target, slot); false when there is none.
    bool remove(const tobbin::Ref<tobbin::Component>& target, int slot);
    bool remove(tobbin::Component& target, int slot) {
        return remove(tobbin::Ref<tobbin::Component>(&target), slot);
    }
    // Removes every subscription whose target has been destroyed; false when there was none.
    bool dropDead();
    std::size_t count(const tobbin::Ref<tobbin::Component>& target, int slot) const;
    std::size_t size() const { return handlers_->size(); }
    bool empty() const { return handlers_->empty(); }
    std::shared_ptr<const std::vector<Handler>> snapshot() const { return handlers_; }
    void replace(std::shared_ptr<const std::vector<Handler>> list) { handlers_ = std::move(list); }

private:
    std::shared_ptr<const std::vector<Handler>> handlers_ = std::make_shared<const std::vector<Handler>>();
};

} // namespace Quendle::Tools
