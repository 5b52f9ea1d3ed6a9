#pragma once
// EventSystem: routes touches and mouse buttons to the interface.
//
// Once per frame, before the components' Update, every pointer is cast against the canvases: the
// top-most graphic under it (highest canvas sorting order, then the last drawn) is the object it is over.
// Enter and exit go to the objects between the old and the new object under the pointer; down, up, click
// and drags go to the nearest object upwards from it that handles them. A click needs the release over the
// object that took the press, and no drag handed to another object in between. Touches carry their finger
// ids; the mouse buttons 0, 1, 2 the ids −1, −2, −3 (the mouse is not read in frames with touches).
//
// isPointerOverGameObject(id) answers for the input of the current frame: for a touch, whether it (by
// finger id) is over a graphic; for a mouse id, whether the mouse position is.

#include "engine/core/reflection.hpp"
#include "engine/ui/pointer_events.hpp"

#include <map>

namespace tobbin {

class Graphic;
class Canvas;

struct UiHit {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem : public Component {
    TOBBIN_TYPE(EventSystem, Component)

    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;
    static int mousePointerId(int button) { return -1 - button; }

    // Pixels a pointer moves from its press before a drag begins.
    int pixelDragThreshold = 10;

    // The first enabled event system, or nullptr.
    static EventSystem* current();

    bool isPointerOverGameObject(int pointerId = kMouseLeft) const;
    // Every graphic under the screen point, top-most first.
    std::vector<UiHit> raycastAll(glm::vec2 screen) const;
    GameObject* objectUnder(glm::vec2 screen) const;

    // Reads this frame's input and sends the events (called once per frame by the interface pass).
    void process();

    void OnEnable() override;
    void OnDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    void processTouches();
    void processMouse();
    void press(PointerEventData& d, GameObject* over);
    void release(PointerEventData& d, GameObject* over, bool cancelled);
    void drag(PointerEventData& d);
    void enterExit(PointerEventData& d, GameObject* target);
    void exitAll(PointerEventData& d);

    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> over_;
    std::uint64_t processedFrame_ = 0;
    glm::vec2 lastMouse_{0.0f};
};

} // namespace tobbin
