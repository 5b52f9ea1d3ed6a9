#pragma once
// Component: behaviour attached to a GameObject, with the lifecycle hooks the frame loop calls.

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace tobbin {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
    TOBBIN_TYPE(Component, Component)

    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;
    void setName(std::string n) override;
    std::string toString() const override;

    // The enabled flag of the behaviour; enabling or disabling it runs OnEnable/OnDisable when the object is
    // active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    template <class T> T* getComponent() const;

    // Lifecycle hooks, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}
    // The owning object's physics layer changed.
    virtual void OnLayerChanged() {}

    // Physics callbacks (delivered after the physics step).
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // Routines owned by this component: they end when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Run-time state beyond the registered fields, for --dump (animator states, body velocities, …).
    virtual void dumpState(nlohmann::json& /*out*/) const {}

    bool awoken() const { return awoken_; }
    bool destroyPending() const { return destroyPending_; }
    int routineCount() const { return routineCount_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    friend class RoutineScheduler;
    // Pooled storage keeps the components of one size together (the frame loop walks them in order).
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

private:
    // Packed so that a small component fits in a few dozen bytes (the per-frame walks are memory-bound).
    bool started_ : 1 = false;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool enabledCalled_ : 1 = false; // OnEnable ran and OnDisable has not yet
    bool destroyPending_ : 1 = false;
    std::uint8_t hooks_ = 0; // which per-frame hooks the concrete type overrides
    std::uint16_t routineCount_ = 0;
    GameObject* gameObject_ = nullptr;
    std::int32_t listSlot_ = -1; // the engine's record of where it stands in the per-frame lists
};

} // namespace tobbin
