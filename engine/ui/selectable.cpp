/*
 * Turns pointer events into visual feedback and clicks. The handlers record the pointer's state in
 * inside_ and down_, then call refreshFeedback, which derives the whole look from these flags and
 * isInteractable(). Button adds the click event and sends both pointer clicks and the Press
 * operation through press().
 */
#include "engine/ui/selectable.hpp"

#include "engine/ui/graphic.hpp"

namespace tobbin {

TOBBIN_REGISTER(Selectable) {
    t.field("interactable", &Selectable::interactable);
    t.field("transition", &Selectable::transition);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.field("normalColor", &Selectable::normalColor);
    t.field("highlightedColor", &Selectable::highlightedColor);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
    t.field("pressedScale", &Selectable::pressedScale);
    t.op("SetInteractable", &Selectable::setInteractable);
}

TOBBIN_REGISTER(Button) {
    // The registered name onClick stands for the designer's call list, not for the Signal of that
    // name.
    t.field("onClick", &Button::onClickCalls);
    t.op("Press", &Button::press);
}

void Selectable::Awake() {
    if (!targetGraphic.assigned())
        targetGraphic = getComponent<Graphic>();
}

void Selectable::OnEnable() {
    refreshFeedback();
}

void Selectable::OnDisable() {
    // Clearing both flags keeps an old press from showing again after enabling, and lets
    // refreshFeedback restore a shrunken scale.
    inside_ = down_ = false;
    refreshFeedback();
}

void Selectable::setInteractable(bool on) {
    interactable = on;
    refreshFeedback();
}

unsigned Selectable::handledEvents() const {
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    refreshFeedback();
}
void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    refreshFeedback();
}
void Selectable::OnPointerDown(PointerEventData& d) {
    if (d.button != PointerButton::Left)
        return;
    down_ = true;
    refreshFeedback();
}
void Selectable::OnPointerUp(PointerEventData& d) {
    if (d.button != PointerButton::Left)
        return;
    down_ = false;
    refreshFeedback();
}

void Selectable::refreshFeedback() {
    bool live = isInteractable();
    // Sliding off while holding drops the pressed look; sliding back in brings it back.
    bool pressed = live && down_ && inside_;
    if (Graphic* g = targetGraphic.get()) {
        // The other transitions send this default colour, replacing a tint set under ColorTint.
        Color tint{};
        if (transition == SelectableTransition::ColorTint)
            tint = !live ? disabledColor : pressed ? pressedColor : inside_ ? highlightedColor : normalColor;
        g->setFeedbackTint(tint);
    }
    bool shrink = transition == SelectableTransition::Scale && pressed;
    // The rest scale is taken only when shrinking begins. Without scaled_, a second refresh during
    // a press would shrink the object again, from 0.9 to 0.81.
    if (shrink && !scaled_) {
        restScale_ = transform().localScale();
        transform().setLocalScale(restScale_ * pressedScale);
    } else if (!shrink && scaled_) {
        transform().setLocalScale(restScale_);
    }
    scaled_ = shrink;
}

unsigned Button::handledEvents() const {
    return Selectable::handledEvents() | kPointerClick;
}

void Button::OnPointerClick(PointerEventData& d) {
    if (d.button == PointerButton::Left)
        press();
}

void Button::press() {
    if (!isInteractable())
        return;
    onClick();
    invokeCalls(onClickCalls);
}

} // namespace tobbin
