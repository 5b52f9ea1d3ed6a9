#pragma once
// Pointer events of the interface: the record of one pointer and the handler interface of components.
//
// A component takes pointer events by deriving from PointerHandler next to Component and naming the kinds
// it takes in handledEvents(); the event system calls the matching operations. Subclasses may take more
// kinds than their base (a button that also takes drags) by overriding both.

#include "engine/core/game_object.hpp"

#include <glm/vec2.hpp>
#include <vector>

namespace tobbin {

enum class PointerButton { Left, Right, Middle };

// One pointer as the event system follows it: a finger (id 0 and up) or a mouse button (ids −1, −2, −3
// for buttons 0, 1, 2).
struct PointerEventData {
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0.0f};             // screen pixels, origin bottom left
    glm::vec2 delta{0.0f};                // movement since the last frame
    glm::vec2 pressPosition{0.0f};        // where the press began
    Ref<GameObject> currentRaycast;       // the top-most object under the pointer
    Ref<GameObject> pointerEnter;         // the object the pointer entered last
    Ref<GameObject> rawPointerPress;      // the object under the pointer at the press
    Ref<GameObject> pointerPress;         // the object that took the press
    Ref<GameObject> pointerDrag;          // the object that takes the drag
    std::vector<Ref<GameObject>> hovered; // objects the pointer is inside (entered, not yet exited)
    bool eligibleForClick = false;
    bool dragging = false;
    // A drag begins only after the pointer moved the event system's threshold from the press (a handler
    // of the potential drag may clear it to start at once).
    bool useDragThreshold = true;
};

enum PointerEventKind : unsigned {
    kPointerEnter = 1u << 0,
    kPointerExit = 1u << 1,
    kPointerDown = 1u << 2,
    kPointerUp = 1u << 3,
    kPointerClick = 1u << 4,
    kInitializePotentialDrag = 1u << 5,
    kBeginDrag = 1u << 6,
    kDrag = 1u << 7,
    kEndDrag = 1u << 8,
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The PointerEventKind bits this handler takes.
    virtual unsigned handledEvents() const = 0;

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

namespace ui {
// Calls the event on every enabled handler of that kind on the object; false when it has none.
bool execute(GameObject* target, PointerEventKind kind, PointerEventData& data);
// The object itself or its nearest ancestor with an enabled handler of that kind, or nullptr.
GameObject* handlerObject(GameObject* from, PointerEventKind kind);
// The first enabled component handling that kind on handlerObject(from, kind), or nullptr (keep it as a
// Ref<Component>; dynamic_cast it to PointerHandler to call it).
Component* findHandler(GameObject* from, PointerEventKind kind);
// Runs the event on handlerObject(from, kind) and returns that object.
GameObject* executeHierarchy(GameObject* from, PointerEventKind kind, PointerEventData& data);
} // namespace ui

} // namespace tobbin
