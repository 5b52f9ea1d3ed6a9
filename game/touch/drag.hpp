#pragma once
// Small generic drag components: drag after a dead zone, lift while pressed, throw on release, and the
// front-layer switch of a pan.

#include "engine/core/signal.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/touch/touchable_bases.hpp"

#include <variant>
#include <vector>

namespace Quendle::Tobbinvale {

// Follows the finger (pivot under it) once it has left the dispatcher's dead zone; kinematic while held.
class IsDragDrop : public IDragableMono {
    TOBBIN_TYPE(IsDragDrop, IDragableMono)
    bool draging() const { return draging_; }
    tobbin::Signal<> dragStartCallBack;
    tobbin::Signal<> dragInProgressCallBack;
    tobbin::Signal<> dragEndCallBack;

    void Awake() override { _rigidbody = getComponent<tobbin::Rigidbody2D>(); }
    void OnPress(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnRelease(PointerData& data) override;

private:
    bool draging_ = false;
    glm::vec2 _pointerPosition{0};
    tobbin::Ref<tobbin::Rigidbody2D> _rigidbody;
    bool _cachedKinematic = false;
    bool _held = false; // pressed and not yet released
};

// Lifts the object while it is pressed: upright, 1.25 times bigger, drawn on "FirstPlan".
class ObjectTouch : public ITouchableAndReleaseMono {
    TOBBIN_TYPE(ObjectTouch, ITouchableAndReleaseMono)
    std::string layer; // the sorting layer found at start

    void Start() override;
    void OnPress(PointerData&) override { OnTouch(); }
    void OnTouch();
    void OnRelease(PointerData& data) override;
};

// Throws the object on release with the finger's recent speed.
class ApplyVelocityOnDrag : public ITouchableAndReleaseMono {
    TOBBIN_TYPE(ApplyVelocityOnDrag, ITouchableAndReleaseMono)
    using Entry = std::variant<double, glm::vec2>; // alternating: a time, then a world position
    bool isWaitingEvent = false;
    std::vector<Entry> savedPosition;

    void Awake() override { _rigidbody = getComponent<tobbin::Rigidbody2D>(); }
    void Update() override;
    void OnPress(PointerData&) override { OnTouch(); }
    void OnTouch() { isWaitingEvent = true; }
    void OnRelease(PointerData& data) override;
    // The throw velocity from the buffered samples (consuming them as it reads).
    glm::vec2 Estimate(double now, glm::vec2 position);

private:
    tobbin::Ref<tobbin::Rigidbody2D> _rigidbody;
};

class DragAndDropOnFrontLayer : public tobbin::Component {
    TOBBIN_TYPE(DragAndDropOnFrontLayer, tobbin::Component)
    std::string initSortingLayerName;
    void OnEnable() override;
    void PanStartedHandler();
    void HandlePanCompleted();
};

} // namespace Quendle::Tobbinvale
