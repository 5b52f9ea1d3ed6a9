/*
 * Turns pointer positions into a value, and the value into anchors for the fill and handle.
 * Presses and drags reach moveTo, which computes a 0..1 fraction and passes it through
 * setNormalizedValue to setValue, where clamping and notification take place. The setters leave
 * the visuals alone: arrangeChildren writes the anchors during the interface pass, before the
 * children are placed.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(Slider) {
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("direction", &Slider::direction);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("value", &Slider::value);
    t.field("onValueChanged", &Slider::onValueChangedCalls);
    t.op("SetValue", &Slider::setValue);
}

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::clampValue(float v) const {
    // std::clamp needs ordered limits, and minValue may be above maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    // Also holds for a range that runs downwards: from 10 to 0, a value of 7.5 gives −2.5 / −10 =
    // 0.25.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::setValueWithoutNotify(float v) {
    value = clampValue(v);
}

void Slider::setValue(float v) {
    float before = value;
    setValueWithoutNotify(v);
    // Compared after clamping, so setting 5 on a 0..1 slider already at 1 notifies nobody.
    if (value == before)
        return;
    onValueChanged(value);
    invokeCalls(onValueChangedCalls);
}

unsigned Slider::handledEvents() const {
    return Selectable::handledEvents() | kInitializePotentialDrag | kDrag;
}

void Slider::OnPointerDown(PointerEventData& d) {
    Selectable::OnPointerDown(d);
    moveTo(d);
}

void Slider::OnInitializePotentialDrag(PointerEventData& d) {
    d.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& d) {
    moveTo(d);
}

void Slider::moveTo(const PointerEventData& d) {
    if (!isInteractable() || d.button != PointerButton::Left)
        return;
    RectTransform* area = nullptr;
    // A part without a parent rectangle leaves area null, so the next one is tried.
    for (RectTransform* part : {handleRect.get(), fillRect.get()})
        if (!area && part)
            area = part->parentRect();
    if (!area)
        area = &RectTransform::of(gameObject());
    glm::vec2 local;
    UiRect r = area->rect();
    // An area of no length would divide by zero below; the value then stays as it is.
    if (!area->screenPointToLocal(d.position, local) || r.size[axis()] <= 0)
        return;
    // With r.min at −100 and a size of 200, a local coordinate of 50 gives 0.75, or 0.25 when
    // reversed.
    float n = std::clamp((local[axis()] - r.min[axis()]) / r.size[axis()], 0.0f, 1.0f);
    setNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::arrangeChildren(RectTransform&) {
    // The field can be written directly, so it is clamped again here, without notifying listeners.
    value = clampValue(value);
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // Resetting both anchors first clears edges left by another direction. At 0.3 the fill
        // then spans 0..0.3, or 0.7..1 when reversed.
        fill->anchorMin = glm::vec2(0.0f);
        fill->anchorMax = glm::vec2(1.0f);
        if (reversed())
            fill->anchorMin[a] = 1 - n;
        else
            fill->anchorMax[a] = n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = glm::vec2(0.0f);
        handle->anchorMax = glm::vec2(1.0f);
        // Equal anchors add no stretch along this axis, so the handle's length there comes from
        // its sizeDelta.
        handle->anchorMin[a] = handle->anchorMax[a] = reversed() ? 1 - n : n;
    }
}

} // namespace tobbin
