/*
 * Turns touches and mouse buttons into pointer records and delivers them to touchable components.
 * RunTouchManager() repeats one pass: UpdateInputsData() queues records by type, Dispatch()
 * handles them at the end of the frame, and UpdateLastInputPosition() then stores the positions
 * that the next pass compares against. A press casts a ray and puts the touchables it reaches on
 * the OnDrag and OnRelease lists; a release handler is expected to take its target off again.
 * Pause(), Abort() and Deinit() begin by sending a Cancel to the release subscribers.
 */
#include "shared/input/touch_event_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/event_system.hpp"
#include "shared/core/coroutine_holder.hpp"

#include <algorithm>
#include <optional>

namespace Quendle::Tools {

using tobbin::GameObject;
using TypeEvent = PointerData::TypeEvent;

TOBBIN_REGISTER(TouchEventManager) {
    t.field("triggerTouchable", &TouchEventManager::triggerTouchable);
    t.field("multipleTouch", &TouchEventManager::multipleTouch);
    t.field("range", &TouchEventManager::range);
    t.field("deadZone", &TouchEventManager::deadZone);
    t.field("bubbleTouch", &TouchEventManager::bubbleTouch);
    t.field("backFace", &TouchEventManager::backFace);
    t.field("showRayCastAsGizmo", &TouchEventManager::showRayCastAsGizmo);
}

// ---- Subscription lists -------------------------------------------------------------------------------

void PointerEvent::add(tobbin::Component& target, int slot, Fn fn) {
    auto list = std::make_shared<std::vector<Handler>>(*handlers_);
    list->push_back({tobbin::Ref<tobbin::Component>(&target), slot, std::move(fn)});
    handlers_ = std::move(list);
}

bool PointerEvent::remove(const tobbin::Ref<tobbin::Component>& target, int slot) {
    // Counts down so that the newest match goes: of A, B, A the last A is removed. The test comes
    // before the decrement, so an empty list does not enter the loop.
    for (std::size_t i = handlers_->size(); i-- > 0;)
        if ((*handlers_)[i].is(target, slot)) {
            auto list = std::make_shared<std::vector<Handler>>(*handlers_);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            handlers_ = std::move(list);
            return true;
        }
    return false;
}

bool PointerEvent::dropDead() {
    auto dead = [](const Handler& h) { return !h.target; };
    if (std::none_of(handlers_->begin(), handlers_->end(), dead))
        return false;
    auto list = std::make_shared<std::vector<Handler>>(*handlers_);
    std::erase_if(*list, dead);
    handlers_ = std::move(list);
    return true;
}

std::size_t PointerEvent::count(const tobbin::Ref<tobbin::Component>& target, int slot) const {
    return static_cast<std::size_t>(std::count_if(handlers_->begin(), handlers_->end(),
                                                  [&](const Handler& h) { return h.is(target, slot); }));
}

// ---- Control ------------------------------------------------------------------------------------------

void TouchEventManager::Launch() {
    // The routine gets a checked reference instead of a plain pointer, so it can notice that the
    // component was destroyed while it slept.
    if (!_started)
        CoroutineHolder::HoldCoroutine(RunTouchManager(tobbin::Ref<TouchEventManager>(this)));
}

void TouchEventManager::Pause() {
    ResetAll();
    _paused = true;
}

void TouchEventManager::Abort() {
    ResetAll();
    _abort = true;
}

void TouchEventManager::ResetAll() {
    ReleaseAll();
    for (auto& [type, n] : numInput)
        n = 0;
}

void TouchEventManager::ReleaseAll() {
    if (OnRelease.empty())
        return;
    // All handlers get this same record, so a change made by one is seen by the next; its type
    // Cancel lets them tell it from a real release.
    PointerData cancel({0, 0}, TypeEvent::Cancel, -1);
    // One multicast call: a handler that throws stops the delivery to the ones after it.
    try {
        auto snapshot = OnRelease.snapshot();
        for (auto& h : *snapshot)
            if (h.target)
                h.fn(cancel);
    } catch (const std::exception& e) {
        tobbin::log::error(e.what());
    }
    DropDeadTargets();
}

void TouchEventManager::DropDeadTargets() {
    OnRelease.dropDead();
    OnDrag.dropDead();
}

void TouchEventManager::Deinit() {
    ResetAll();
    _abort = true;
    tobbin::Destroy(this);
}

// Each call adds entries without looking for old ones, so a component pressed by two fingers is
// listed twice and needs two removals. One that implements neither ITouchableAndRelease nor
// IDragable goes on no list.
void TouchEventManager::Subscribe(ITouchable& touchable) {
    auto* owner = dynamic_cast<tobbin::Component*>(&touchable);
    if (!owner) {
        tobbin::log::error("A touchable that is not a component cannot be subscribed");
        return;
    }
    // Delivery calls a handler only while its target lives, so the handlers may keep plain pointers.
    if (auto* r = dynamic_cast<ITouchableAndRelease*>(&touchable))
        OnRelease.add(*owner, kReleaseSlot, [r](PointerData& d) { r->OnRelease(d); });
    if (auto* d = dynamic_cast<IDragable*>(&touchable))
        OnDrag.add(*owner, kDragSlot, [d](PointerData& data) { d->OnDrag(data); });
}

bool TouchEventManager::UnsubscribeRelease(ITouchableAndRelease& touchable) {
    auto* owner = dynamic_cast<tobbin::Component*>(&touchable);
    return owner && OnRelease.remove(*owner, kReleaseSlot);
}

bool TouchEventManager::UnsubscribeDrag(IDragable& touchable) {
    auto* owner = dynamic_cast<tobbin::Component*>(&touchable);
    return owner && OnDrag.remove(*owner, kDragSlot);
}

void TouchEventManager::RegisterTouch(ITouchable* touchable, PointerData& data) {
    if (!touchable || !touchable->Enabled())
        return;
    // Subscribed first, so OnPress() may already unsubscribe. Unlike in ProcessTouches(), an
    // exception from OnPress() reaches the caller.
    Subscribe(*touchable);
    touchable->OnPress(data);
}

// ---- Queries ------------------------------------------------------------------------------------------

glm::vec3 TouchEventManager::GetInputPosition(int pointerID) {
    for (const tobbin::Touch& t : tobbin::Input::touches())
        if (t.fingerId == pointerID)
            return {t.position, 0};
    return {tobbin::Input::mousePosition(), 0};
}

// The result is an input position as recorded, with no conversion through a camera: that of the
// last listed touch, or the mouse when there are no touches.
glm::vec3 TouchEventManager::lastInputOnWorld() const {
    const auto& touches = tobbin::Input::touches();
    if (!touches.empty())
        if (auto it = backupInput.find(touches.back().fingerId); it != backupInput.end())
            return it->second;
    return GetInputPosition(0);
}

// During Dispatch() this is still the position from the pass before, because
// UpdateLastInputPosition() runs afterwards; a handler can subtract it from PointerPos() to get
// the movement.
glm::vec3 TouchEventManager::RecordedPosition(int pointerID) const {
    auto it = backupInput.find(pointerID);
    return it != backupInput.end() ? it->second : GetInputPosition(pointerID);
}

tobbin::EventSystem* TouchEventManager::CurrentSystem() {
    if (tobbin::EventSystem* s = tobbin::EventSystem::current())
        return s;
    return gameObject().addComponent<tobbin::EventSystem>();
}

bool TouchEventManager::IsPointerOverUI(int pointerId) {
    tobbin::EventSystem* s = CurrentSystem();
    return s && s->isPointerOverGameObject(pointerId);
}

// ---- Frame loop ---------------------------------------------------------------------------------------

tobbin::Routine TouchEventManager::RunTouchManager(tobbin::Ref<TouchEventManager> self) {
    // If two Launch() calls came before the first routine started, the second routine ends here.
    if (!self || self->_started)
        co_return;
    self->_started = true;
    // Applied once per launch: a later change of backFace is not picked up until the routine is
    // started again.
    tobbin::Physics::setQueriesHitBackfaces(self->backFace);
    // Gives fingers that are already down a position to measure their first move from.
    self->UpdateLastInputPosition();
    for (;;) {
        if (!self)
            co_return;
        if (self->_abort) {
            self->_abort = self->_started = self->_paused = false;
            co_return;
        }
        // The condition also holds once the component is gone; otherwise destroying a paused
        // manager would leave the routine waiting for good. After each wait self is tested again,
        // as the component may have died meanwhile.
        co_await tobbin::WaitUntil([self] { return !self || !self->_paused; });
        if (!self)
            co_return;
        self->UpdateInputsData();
        co_await tobbin::EndOfFrame();
        if (!self)
            co_return;
        if (!self->_paused) {
            self->Dispatch();
            self->UpdateLastInputPosition();
        }
    }
}

void TouchEventManager::Enqueue(PointerData data) {
    // The ray is fixed when the record is gathered, so a camera that moves before the end of the
    // frame does not shift the press. Without a main camera the ray keeps its zero direction.
    if (tobbin::Camera* cam = tobbin::Camera::main())
        data.Ray = cam->screenPointToRay(glm::vec3(data.PointerPos(), 0));
    // Because of this grouping Dispatch() follows the order of the groups; arrival order counts
    // only within one type.
    for (auto& [type, queue] : cachedDatas)
        if (type == data.Type()) {
            queue.push_back(data);
            return;
        }
    cachedDatas.push_back({data.Type(), {data}});
}

void TouchEventManager::UpdateInputsData() {
    const auto& touches = tobbin::Input::touches();
    TypeEvent previous = TypeEvent::Cancel;
    bool finger0 = false;
    for (const tobbin::Touch& t : touches) {
        glm::vec2 pos(GetInputPosition(t.fingerId));
        TypeEvent type = TypeEvent::Cancel;
        switch (t.phase) {
        case tobbin::TouchPhase::Began:
            type = TypeEvent::Press;
            break;
        case tobbin::TouchPhase::Moved:
            // The dead zone is measured from the previous pass, not from the press. With a
            // deadZone of 5, a move from (100, 100) to (103, 104) is 5 long and gives Stay; one to
            // (106, 108) is 10 long and gives Drag.
            if (auto it = backupInput.find(t.fingerId); it != backupInput.end())
                type =
                    glm::distance(glm::vec2(it->second), pos) <= deadZone ? TypeEvent::Stay : TypeEvent::Drag;
            else
                type = previous;
            break;
        case tobbin::TouchPhase::Stationary:
            type = TypeEvent::Stay;
            break;
        case tobbin::TouchPhase::Ended:
            type = TypeEvent::Release;
            break;
        case tobbin::TouchPhase::Canceled:
            type = TypeEvent::Cancel;
            break;
        }
        previous = type;
        finger0 = finger0 || t.fingerId == 0;
        Enqueue(PointerData(pos, type, t.fingerId));
    }
    if (finger0)
        return; // a touch with finger id 0 suppresses the mouse this frame

    const glm::vec2 mouse = tobbin::Input::mousePosition();
    for (int b = 0; b < 3; ++b) {
        // Buttons 0, 1 and 2 become ids -1, -2 and -3, the keys under which
        // UpdateLastInputPosition() stores the mouse.
        const int id = -1 - b;
        std::optional<TypeEvent> type;
        // The input layer reports a release that follows a press within one frame in the next frame, so
        // down and up together mean up, then down again: the button is held.
        if (tobbin::Input::getMouseButtonDown(b)) {
            type = TypeEvent::Press;
        } else if (tobbin::Input::getMouseButtonUp(b)) {
            type = TypeEvent::Release;
        } else if (tobbin::Input::getMouseButton(b)) {
            auto it = backupInput.find(id);
            bool far = it != backupInput.end() && glm::distance(glm::vec2(it->second), mouse) > deadZone;
            type = far ? TypeEvent::Drag : TypeEvent::Stay;
        }
        if (type)
            Enqueue(PointerData(mouse, *type, id));
    }
}

// Entries of lifted fingers are not erased here; the next touch with the same id overwrites them.
void TouchEventManager::UpdateLastInputPosition() {
    for (const tobbin::Touch& t : tobbin::Input::touches())
        backupInput[t.fingerId] = glm::vec3(t.position, 0);
    const glm::vec3 mouse(tobbin::Input::mousePosition(), 0);
    backupInput[-1] = backupInput[-2] = backupInput[-3] = mouse;
}

void TouchEventManager::Dispatch() {
    for (std::size_t k = 0; k < cachedDatas.size(); ++k) {
        // Records are only added while gathering, so the queue is walked in place and keeps its storage.
        const TypeEvent type = cachedDatas[k].first;
        std::vector<PointerData>& queue = cachedDatas[k].second;
        for (PointerData& d : queue) {
            switch (type) {
            case TypeEvent::Drag:
            case TypeEvent::Stay:
                PointerStay(d);
                break;
            case TypeEvent::Press:
                PointerDown(d);
                break;
            case TypeEvent::ForcePress:
                break;
            case TypeEvent::Release:
            case TypeEvent::Cancel:
                PointerUp(d);
                break;
            }
        }
        // A type whose queue is empty gets 0, so a count does not carry over from an earlier pass.
        numInput[type] = static_cast<int>(queue.size());
        queue.clear();
    }
}

void TouchEventManager::Deliver(PointerEvent& event, PointerData& data) {
    const bool release = &event == &OnRelease;
    bool dead = false;
    // The loop walks the list as it was at the start: a handler added meanwhile waits for the next
    // delivery, and one removed meanwhile is still called if its target lives.
    auto snapshot = event.snapshot();
    for (const auto& h : *snapshot) {
        tobbin::Component* target = h.target.get();
        if (!target) {
            dead = true; // destroyed while held: its entries go from both lists
            continue;
        }
        // A release handler should remove one subscription. A target subscribed twice counts 2
        // before the call and 1 after it; if it still counts 2, the warning follows.
        const std::size_t before = release ? OnRelease.count(h.target, kReleaseSlot) : 0;
        try {
            h.fn(data);
        } catch (const std::exception& e) {
            tobbin::log::error(e.what());
            // A handler that throws loses a subscription in this list only; its target's entry in
            // the other list stays.
            event.remove(h.target, h.slot);
            continue;
        } catch (...) {
            tobbin::log::error("unknown exception in a pointer handler");
            event.remove(h.target, h.slot);
            continue;
        }
        // h.target is tested again because the handler may have destroyed its own target, which
        // would leave the plain pointer dangling.
        if (release && h.target && OnRelease.count(h.target, kReleaseSlot) >= before)
            WarnStillSubscribed(*target);
    }
    if (dead)
        DropDeadTargets();
}

void TouchEventManager::WarnStillSubscribed(const tobbin::Component& target) {
    const std::string type = target.type().name;
    // insert() reports false for a name already in the set, so each type is warned about once.
    if (!_warnedTypes.insert(type).second)
        return;
    tobbin::log::warn(type + " is still subscribed after a release: its OnRelease must end with the base "
                             "OnRelease");
}

// ---- Press --------------------------------------------------------------------------------------------

std::vector<ITouchable*> TouchEventManager::TouchablesOf(GameObject& g) {
    return g.getComponents<ITouchable>();
}

// Returns whether a touchable was called. A null list stands for the end of the climb and counts
// as accepted; an empty list does not, so the caller can go on to the parent. A touchable whose
// OnPress() throws a standard exception still counts and is not unsubscribed here.
bool TouchEventManager::ProcessTouches(const std::vector<ITouchable*>* candidates, PointerData& data) {
    if (!candidates)
        return true;
    bool called = false;
    for (ITouchable* t : *candidates) {
        auto* c = dynamic_cast<tobbin::Component*>(t);
        if (!t->Enabled() || (c && !c->enabled()))
            continue;
        Subscribe(*t);
        called = true;
        try {
            t->OnPress(data);
        } catch (const std::exception& e) {
            tobbin::log::error(e.what());
        }
    }
    return called;
}

void TouchEventManager::Gizmo(const glm::vec3& from, const glm::vec3& to, const tobbin::Color& color) const {
    if (!showRayCastAsGizmo)
        return;
    if (auto* rs = tobbin::RenderSystem::instance())
        rs->addDebugLine(from, to, color, 2.0f);
}

// Offers the press to the touchables under the pointer, nearest hit first, and 2D before 3D when
// range has both bits. Each loop's break ends that loop only, so a press accepted in 2D is still
// tried in 3D. The same record is passed on throughout, with HitPosition and HitNormal rewritten
// for each hit tested.
void TouchEventManager::PointerDown(PointerData& data) {
    if (IsPointerOverUI(data.IdPointer()))
        return;
    Gizmo(data.Ray.origin, data.Ray.origin + data.Ray.direction * 10.0f, {0.5f, 0.5f, 0.5f, 1});
    const int flags = static_cast<int>(range);

    if (flags & static_cast<int>(TouchRange::Dimension_2)) {
        auto hits = tobbin::Physics2D::GetRayIntersectionAll(data.Ray);
        std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
        for (auto& hit : hits) {
            tobbin::Collider2D* col = hit.collider.get();
            if (!col || (col->isTrigger() && !triggerTouchable))
                continue;
            data.HitPosition = glm::vec3(hit.point, 0);
            Gizmo(data.Ray.origin, data.HitPosition, {0, 1, 1, 1});
            data.HitNormal = glm::vec3(hit.normal, 0);
            GameObject* g = &col->gameObject();
            auto candidates = TouchablesOf(*g);
            bool accepted = ProcessTouches(&candidates, data);
            // Since reaching the top counts as accepted, a 2D object with no touchable on it or
            // above it blocks the hits behind it when multipleTouch is off. With bubbleTouch off
            // it does not block them.
            if (!accepted && bubbleTouch) {
                for (GameObject* p = g->parent();; p = p->parent()) {
                    if (!p) {
                        accepted = ProcessTouches(nullptr, data); // the top of the climb counts as accepted
                        break;
                    }
                    auto up = TouchablesOf(*p);
                    if ((accepted = ProcessTouches(&up, data)))
                        break;
                }
            }
            if (accepted && !multipleTouch)
                break;
        }
    }

    if (flags & static_cast<int>(TouchRange::Dimension_3)) {
        // Triggers are requested in every case, so that triggerTouchable alone decides about them
        // in the loop below.
        auto hits = tobbin::Physics::RaycastAll(data.Ray, tobbin::kUnbounded, tobbin::kDefaultRaycastLayers,
                                                tobbin::QueryTriggerInteraction::Collide);
        std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
        for (auto& hit : hits) {
            tobbin::Collider* col = hit.collider.get();
            if (!col || !col->enabled() || (col->isTrigger() && !triggerTouchable))
                continue;
            data.HitPosition = hit.point;
            Gizmo(data.Ray.origin, hit.point, {0, 0, 1, 1});
            data.HitNormal = hit.normal;
            GameObject* g = &col->gameObject();
            auto candidates = TouchablesOf(*g);
            bool accepted = ProcessTouches(&candidates, data);
            // Unlike in 2D, passing the topmost parent leaves accepted false here, so farther hits
            // are still tried.
            if (!accepted && bubbleTouch)
                for (GameObject* p = g->parent(); p && !accepted; p = p->parent()) {
                    auto up = TouchablesOf(*p);
                    accepted = ProcessTouches(&up, data);
                }
            if (accepted && !multipleTouch)
                break;
        }
    }
}

} // namespace Quendle::Tools
