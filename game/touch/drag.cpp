/*
 * Turns presses, drags and releases into the moving, lifting and throwing of the touched object. A
 * press saves or switches some state, the drag events or frames after it work with that state, and
 * the release switches back and then calls the base class, which ends the dispatcher's
 * subscriptions. The pan component works without pointer events: its two handlers only swap the
 * sorting layer of the hierarchy and put it back.
 */
#include "game/touch/drag.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "game/touch/depth.hpp"
#include "shared/input/touch_event_manager.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(IsDragDrop) {}
TOBBIN_REGISTER(ObjectTouch) {
    t.op("OnTouch", &ObjectTouch::OnTouch);
}
TOBBIN_REGISTER(ApplyVelocityOnDrag) {
    t.op("OnTouch", &ApplyVelocityOnDrag::OnTouch);
}
TOBBIN_REGISTER(DragAndDropOnFrontLayer) {
    t.op("PanStartedHandler", &DragAndDropOnFrontLayer::PanStartedHandler);
    t.op("HandlePanCompleted", &DragAndDropOnFrontLayer::HandlePanCompleted);
}

// ---- IsDragDrop ---------------------------------------------------------------------------------------

void IsDragDrop::OnPress(PointerData& data) {
    if (_rigidbody) {
        if (!_held) // a second finger on a held thing must not take "kinematic" for its own state
            _cachedKinematic = _rigidbody->isKinematic();
        _rigidbody->setIsKinematic(true);
        // Zeroed so that motion from before the press is not carried into the hold.
        _rigidbody->setVelocity({0, 0});
        _rigidbody->setAngularVelocity(0);
    }
    _held = true;
    _pointerPosition = data.PointerPos();
    draging_ = false;
}

void IsDragDrop::OnDrag(PointerData& data) {
    auto* manager = Tools::TouchEventManager::Instance();
    const float deadZone = manager ? manager->deadZone : 20.0f;
    // The distance is measured from the press and must exceed the zone. With a zone of 20, a
    // finger going from (100, 100) to (112, 116) has moved exactly 20 and does not start the drag
    // yet. Once started, the drag goes on even if the finger comes back.
    if (!draging_ && glm::distance(data.PointerPos(), _pointerPosition) > deadZone) {
        draging_ = true;
        dragStartCallBack();
    }
    if (draging_) {
        if (tobbin::Camera* cam = CameraExt::main()) {
            glm::vec3 w = cam->screenToWorldPoint(glm::vec3(data.PointerPos(), 0));
            // Only x and y follow the pointer; the object keeps its own z and so its depth.
            transform().setPosition({w.x, w.y, transform().position().z});
        }
        dragInProgressCallBack();
    }
    // The base stores the record, also for moves still inside the dead zone.
    IDragableMono::OnDrag(data);
}

void IsDragDrop::OnRelease(PointerData& data) {
    draging_ = false;
    // Without a press before it there is no saved state to restore, so the body is left alone.
    if (_rigidbody && _held)
        _rigidbody->setIsKinematic(_cachedKinematic);
    _held = false;
    // Fires after a plain tap as well, where dragStartCallBack never ran.
    dragEndCallBack();
    IDragableMono::OnRelease(data);
}

// ---- ObjectTouch --------------------------------------------------------------------------------------

void ObjectTouch::Start() {
    // Must be read before the first lift, because OnTouch overwrites the sorting layer of the
    // whole hierarchy. The release puts this one name back on each renderer.
    layer = GetSortingLayerRecursive(gameObject());
}

void ObjectTouch::OnTouch() {
    // Upright in the world, also under a tilted parent.
    if (transform().rotation() != glm::quat(1, 0, 0, 0))
        transform().setRotation(glm::quat(1, 0, 0, 0));
    if (auto* body = getComponent<tobbin::Rigidbody2D>())
        body->setIsKinematic(true);
    // Set rather than multiplied, so repeated touches do not make the object grow; the release
    // sets a scale of 1.
    transform().setLocalScale(glm::vec3(1.25f));
    SetLayerRecursive(gameObject(), "FirstPlan");
}

void ObjectTouch::OnRelease(PointerData& data) {
    if (auto* body = getComponent<tobbin::Rigidbody2D>())
        body->setIsKinematic(false);
    transform().setLocalScale(glm::vec3(1.0f));
    SetLayerRecursive(gameObject(), layer);
    ITouchableAndReleaseMono::OnRelease(data);
}

// ---- ApplyVelocityOnDrag ------------------------------------------------------------------------------

void ApplyVelocityOnDrag::Update() {
    if (!isWaitingEvent)
        return;
    // A sample takes two entries. At 8 entries the oldest pair goes before a new one is added, so
    // the list holds at most the last four samples.
    if (savedPosition.size() > 6)
        savedPosition.erase(savedPosition.begin(), savedPosition.begin() + 2);
    glm::vec3 p = transform().position();
    savedPosition.emplace_back(tobbin::Time::get().time);
    savedPosition.emplace_back(glm::vec2(p.x, p.y));
}

glm::vec2 ApplyVelocityOnDrag::Estimate(double now, glm::vec2 position) {
    double tp = now;
    glm::vec2 pp = position;
    glm::vec2 sum(0);
    // The read index moves on while the list shrinks: with four samples it reads the first and the third,
    // and leaves the last two for the next press.
    for (std::size_t k = 0; k + 1 < savedPosition.size() && k <= 4; k += 2) {
        const double t = std::get<double>(savedPosition[k]);
        const glm::vec2 p = std::get<glm::vec2>(savedPosition[k + 1]);
        savedPosition.erase(savedPosition.begin(), savedPosition.begin() + 2);
        // Two samples with the same time would divide by zero; such a pair adds nothing to the
        // sum.
        if (t != tp)
            sum += (pp - p) / static_cast<float>(t - tp);
        tp = t;
        pp = p;
    }
    // Each term is a speed with its sign turned, so the negative divisor turns it back. At a
    // steady 10 units per second, with x = 0 at 0.8 s, x = 1 at 0.9 s and a release at x = 2 at
    // 1.0 s, the terms are 2 / -0.2 = -10 and -1 / 0.1 = -10, which gives -20 / -10 = 2.
    glm::vec2 v = sum / -10.0f;
    // Samples taken with the finger far off the screen can be so far apart that the speed is beyond the
    // float range: no throw along that axis.
    for (int axis = 0; axis < 2; ++axis)
        if (!std::isfinite(v[axis]))
            v[axis] = 0;
    return {std::min(v.x, 10.0f), std::min(v.y, 10.0f)};
}

void ApplyVelocityOnDrag::OnRelease(PointerData& data) {
    // Ends the sampling in Update. The estimate below runs even without a body, so the samples it
    // reads are used up either way.
    isWaitingEvent = false;
    glm::vec3 p = transform().position();
    glm::vec2 v = Estimate(tobbin::Time::get().time, {p.x, p.y});
    if (_rigidbody)
        _rigidbody->setVelocity(v);
    ITouchableAndReleaseMono::OnRelease(data);
}

// ---- DragAndDropOnFrontLayer --------------------------------------------------------------------------

void DragAndDropOnFrontLayer::OnEnable() {
    tobbin::log::info("Track me !");
    // Read at each enable, which must come before a pan: PanStartedHandler overwrites the name on
    // the renderers.
    initSortingLayerName = GetSortingLayerRecursive(gameObject());
}

void DragAndDropOnFrontLayer::PanStartedHandler() {
    SetLayerRecursive(gameObject(), "UI");
}
void DragAndDropOnFrontLayer::HandlePanCompleted() {
    SetLayerRecursive(gameObject(), initSortingLayerName);
}

} // namespace Quendle::Tobbinvale
