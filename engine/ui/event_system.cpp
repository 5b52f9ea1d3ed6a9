/*
 * Turns each frame's touches or mouse state into enter, exit, press, drag, release and click
 * events on interface objects. process casts the pointers and updates one record per pointer id,
 * which press, drag and release then read and change. The record outlives the frame, so a release
 * can be matched with its press and a drag measured from where it began. Whether each pointer was
 * over something is kept apart, for queries later in the same frame.
 */
#include "engine/ui/event_system.hpp"

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tobbin {

TOBBIN_REGISTER(EventSystem) {
    t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

namespace {
std::vector<EventSystem*>& enabledSystems() {
    static std::vector<EventSystem*> list;
    return list;
}

// Returns the deepest object that is a or b itself or an ancestor of both, and nullptr when they
// share none or either is null.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y)
                return x;
    return nullptr;
}
} // namespace

// When the first system is disabled, the one enabled next after it takes over.
EventSystem* EventSystem::current() {
    auto& list = enabledSystems();
    return list.empty() ? nullptr : list.front();
}

void EventSystem::OnEnable() {
    enabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(enabledSystems(), this);
    // Pointers being followed are dropped; the objects they were inside hear that they left.
    auto pointers = std::move(pointers_);
    // The records now live in a local, so exit handlers run while the member map is already empty.
    pointers_.clear();
    for (auto& [id, d] : pointers)
        exitAll(d);
}

std::vector<UiHit> EventSystem::raycastAll(glm::vec2 screen) const {
    auto* ui = UiSystem::instance();
    return ui ? ui->raycast(screen) : std::vector<UiHit>{};
}

GameObject* EventSystem::objectUnder(glm::vec2 screen) const {
    auto hits = raycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Once process has run this frame the stored answers are used, and an unknown id counts as not
// over anything.
bool EventSystem::isPointerOverGameObject(int pointerId) const {
    if (processedFrame_ == Time::get().frameCount) {
        auto it = over_.find(pointerId);
        return it != over_.end() && it->second;
    }
    // Not processed yet this frame (the system was just added): answer from the current input.
    if (pointerId < 0)
        return pointerId >= kMouseMiddle && objectUnder(Input::mousePosition()) != nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId)
            return objectUnder(t.position) != nullptr;
    return false;
}

void EventSystem::process() {
    processedFrame_ = Time::get().frameCount;
    over_.clear();
    // The mouse ids are filled in even in frames with touches, and before events go out, so
    // handlers can already ask about them.
    bool mouseOver = objectUnder(Input::mousePosition()) != nullptr;
    for (int id : {kMouseLeft, kMouseRight, kMouseMiddle})
        over_[id] = mouseOver;
    if (!Input::touches().empty())
        processTouches();
    else
        processMouse();
}

void EventSystem::processTouches() {
    // A copy, so that nothing a handler does to the input can disturb the loop.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger id can come back for a new touch, so a fresh record replaces whatever the last
        // one left.
        if (began)
            pointers_[t.fingerId] = PointerEventData{};
        PointerEventData& d = pointers_[t.fingerId];
        d.pointerId = t.fingerId;
        d.button = PointerButton::Left;
        // Must come before the position is overwritten: from (100, 50) to (104, 50) the delta is
        // (4, 0).
        d.delta = began ? glm::vec2(0.0f) : t.position - d.position;
        d.position = t.position;
        GameObject* over = objectUnder(t.position);
        d.currentRaycast = over;
        over_[t.fingerId] = over != nullptr;
        if (began) {
            enterExit(d, over);
            press(d, over);
        }
        if (ended) {
            release(d, over, t.phase == TouchPhase::Canceled);
            exitAll(d);
            // Comes last, because d refers to the record erased here.
            pointers_.erase(t.fingerId);
        } else {
            enterExit(d, over);
            drag(d);
        }
    }
}

void EventSystem::processMouse() {
    glm::vec2 pos = Input::mousePosition();
    glm::vec2 delta = pos - lastMouse_;
    lastMouse_ = pos;
    GameObject* over = objectUnder(pos);
    for (int b = 0; b < 3; ++b) {
        PointerEventData& d = pointers_[mousePointerId(b)];
        d.pointerId = mousePointerId(b);
        d.button = static_cast<PointerButton>(b);
        d.position = pos;
        d.delta = delta;
        d.currentRaycast = over;
        // The left button's record carries the hover of the mouse.
        if (b == 0)
            enterExit(d, over);
        // Down is handled before up, so a press and release within one frame still make a click.
        if (Input::getMouseButtonDown(b))
            press(d, over);
        if (Input::getMouseButtonUp(b))
            release(d, over, false);
        drag(d);
    }
}

void EventSystem::press(PointerEventData& d, GameObject* over) {
    d.eligibleForClick = true;
    // With no delta, the drag call later in the same frame does nothing.
    d.delta = glm::vec2(0.0f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    // An object that handles clicks but not presses is still remembered as pressed, or release
    // could not match it.
    GameObject* pressed = ui::executeHierarchy(over, kPointerDown, d);
    if (!pressed)
        pressed = ui::handlerObject(over, kPointerClick);
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.pointerDrag = ui::handlerObject(over, kDrag);
    if (GameObject* g = d.pointerDrag.get())
        ui::execute(g, kInitializePotentialDrag, d);
}

void EventSystem::drag(PointerEventData& d) {
    if (!d.pointerDrag.get() || (d.delta.x == 0 && d.delta.y == 0))
        return;
    if (!d.dragging) {
        glm::vec2 moved = d.position - d.pressPosition;
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to spare a root: with a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and starts the drag. The distance runs from the press, so slow movement adds up
        // over frames.
        if (!d.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
            ui::execute(d.pointerDrag.get(), kBeginDrag, d);
            d.dragging = true;
        }
    }
    if (!d.dragging)
        return;
    // The drag goes to another object than the press: the press is over, and no click follows.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
        ui::execute(d.pointerPress.get(), kPointerUp, d);
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    ui::execute(d.pointerDrag.get(), kDrag, d);
}

void EventSystem::release(PointerEventData& d, GameObject* over, bool cancelled) {
    ui::execute(d.pointerPress.get(), kPointerUp, d);
    // Looks upwards from the release point, so pressing a button's label and releasing on its icon
    // still clicks the button.
    GameObject* clickHandler = ui::handlerObject(over, kPointerClick);
    GameObject* pressed = d.pointerPress.get();
    if (pressed && pressed == clickHandler && d.eligibleForClick && !cancelled)
        ui::execute(pressed, kPointerClick, d);
    if (d.dragging)
        ui::execute(d.pointerDrag.get(), kEndDrag, d);
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
}

void EventSystem::exitAll(PointerEventData& d) {
    // Emptied before the events go out, so handlers see a record that no longer hovers over
    // anything.
    auto hovered = std::move(d.hovered);
    d.hovered.clear();
    d.pointerEnter.reset();
    for (auto& g : hovered)
        ui::execute(g.get(), kPointerExit, d);
}

void EventSystem::enterExit(PointerEventData& d, GameObject* target) {
    // Without a live old object, for instance after it was destroyed, ancestors may still be
    // listed as hovered; they are told to exit before the new chain enters.
    if (!target || !d.pointerEnter.get()) {
        exitAll(d);
        if (!target)
            return;
    }
    GameObject* old = d.pointerEnter.get();
    if (old == target)
        return;
    // Shared ancestors hear nothing: going from A/B/C to A/B/D, C exits and D enters, while A and
    // B stay hovered.
    GameObject* root = commonRoot(old, target);
    for (GameObject* g = old; g && g != root; g = g->parent()) {
        ui::execute(g, kPointerExit, d);
        std::erase_if(d.hovered, [g](const Ref<GameObject>& h) { return h.get() == g || !h.get(); });
    }
    d.pointerEnter = target;
    for (GameObject* g = target; g && g != root; g = g->parent()) {
        ui::execute(g, kPointerEnter, d);
        d.hovered.emplace_back(g);
    }
}

void EventSystem::dumpState(nlohmann::json& out) const {
    // The map is ordered by id, so the ids come out in ascending order.
    auto over = nlohmann::json::array();
    for (auto& [id, yes] : over_)
        if (yes)
            over.push_back(id);
    out["pointersOverInterface"] = std::move(over);
}

} // namespace tobbin
