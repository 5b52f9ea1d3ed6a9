#pragma once
// Slider: a value between minValue and maxValue (0..1 by default) shown by a fill rectangle and a handle,
// set by pressing or dragging along it (at once, without a drag threshold).
//
// The fill's anchors span 0..value along the slider's direction; the handle's anchors sit at the value.
// Pointer positions are read in the handle's parent rectangle (the slide area), else the fill's parent,
// else the slider's own.

#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"

namespace tobbin {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public UiLayoutController {
    TOBBIN_TYPE(Slider, Selectable)

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;

    // Listeners added by code, then the designer's calls, when the value changes.
    Signal<float> onValueChanged;
    CallList onValueChangedCalls;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The value mapped to 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    unsigned handledEvents() const override;
    void OnPointerDown(PointerEventData& d) override;
    void OnInitializePotentialDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void arrangeChildren(RectTransform& self) override;

private:
    float clampValue(float v) const;
    void moveTo(const PointerEventData& d);
    int axis() const;
    bool reversed() const;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::SliderDirection, {"leftToRight", tobbin::SliderDirection::LeftToRight},
            {"rightToLeft", tobbin::SliderDirection::RightToLeft},
            {"bottomToTop", tobbin::SliderDirection::BottomToTop},
            {"topToBottom", tobbin::SliderDirection::TopToBottom})
