#pragma once
// Selectable: the base of interactive widgets; Button: a selectable that clicks.
//
// Feedback follows the pointer: with ColorTint the target graphic is tinted by the colour of the state
// (normal, highlighted while a pointer is inside, pressed while held, disabled when not interactable);
// with Scale the object shrinks to pressedScale while held.
//
// The pointer operations are virtual: a subclass may change any of them, and may take drags as well by
// adding the drag kinds to handledEvents() and overriding OnBeginDrag, OnDrag and OnEndDrag (a button
// never takes drags itself, so they reach the nearest ancestor that does, e.g. a scroll container).

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/pointer_events.hpp"

#include <glm/vec3.hpp>

namespace tobbin {

class Graphic;

enum class SelectableTransition { None, ColorTint, Scale };

class Selectable : public Component, public PointerHandler {
    TOBBIN_TYPE(Selectable, Component)

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic; // default: the graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.9f;

    void setInteractable(bool on);
    // Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }

    unsigned handledEvents() const override;
    void OnPointerEnter(PointerEventData& d) override;
    void OnPointerExit(PointerEventData& d) override;
    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void refreshFeedback();

private:
    bool inside_ = false;
    bool down_ = false;
    bool scaled_ = false;
    glm::vec3 restScale_{1.0f};
};

class Button : public Selectable {
    TOBBIN_TYPE(Button, Selectable)

    // Listeners added by code, then the designer's calls from the scene.
    Signal<> onClick;
    CallList onClickCalls;

    // Clicks the button as a pointer would (nothing when it is not interactable).
    void press();

    unsigned handledEvents() const override;
    void OnPointerClick(PointerEventData& d) override;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::SelectableTransition, {"none", tobbin::SelectableTransition::None},
            {"colorTint", tobbin::SelectableTransition::ColorTint},
            {"scale", tobbin::SelectableTransition::Scale})
