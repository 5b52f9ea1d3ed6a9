/*
 * Moves a content rectangle inside a view by dragging, gliding and springing back. The drag
 * handlers record where a drag began and place the content as the pointer moves; LateUpdate
 * glides, springs or clamps it once no drag runs, samples the speed while one does, and reports
 * changes. All of this rests on view_ and content_, two boxes measured by updateBounds in the
 * view's own space. offsetFor reads them as last measured, so its callers refresh the bounds
 * first.
 */
#include "engine/ui/scroll_rect.hpp"

#include "engine/core/smooth_damp.hpp"
#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tobbin {

TOBBIN_REGISTER(ScrollRect) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
    t.op("StopMovement", &ScrollRect::stopMovement);
}

namespace {

// How far the content follows a pull of `over` units past its edge in a view of viewSize units.
float rubberDelta(float over, float viewSize) {
    // Grows ever more slowly with the pull and stays below viewSize, keeping the sign of `over`.
    // In a view of 200 units a pull of 100 gives (1 − 1/1.275) × 200, about 43.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

} // namespace

RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get())
        return *v;
    return RectTransform::of(gameObject());
}

unsigned ScrollRect::handledEvents() const {
    return kInitializePotentialDrag | kBeginDrag | kDrag | kEndDrag;
}

void ScrollRect::updateBounds() {
    RectTransform& view = viewRect();
    UiRect vr = view.rect();
    view_ = {vr.min, vr.max()};
    RectTransform* c = content.get();
    if (!c) {
        // Equal boxes leave no edge to correct and nothing hidden, so the position reads as 0.
        content_ = view_;
        return;
    }
    // Going through world space takes the content's scale and rotation into account; the box
    // encloses all four corners.
    auto corners = c->worldCorners();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (auto& w : corners) {
        glm::vec2 p(view.transform().inverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view fills it, around the content's pivot.
    for (int a = 0; a < 2; ++a) {
        // Widens the box, not the content itself. With a view of 0..100, content at 30..70 and
        // pivot 0, excess is 60, shift 30 and center 80, so the box becomes 30..130: the edge at
        // the pivot stays put and is the one later aligned with the view.
        float excess = view_.size()[a] - (hi[a] - lo[a]);
        if (excess > 0) {
            float shift = -excess * (c->pivot[a] - 0.5f);
            float center = (lo[a] + hi[a]) * 0.5f + shift;
            lo[a] = center - view_.size()[a] * 0.5f;
            hi[a] = center + view_.size()[a] * 0.5f;
        }
    }
    content_ = {lo, hi};
}

// The extra shift that closes a gap at the view's edge if the content moved by delta. With a view
// of 0..100 and content of 0..300, a delta of 20 gives −20 and one of −250 gives 50. Since
// updateBounds makes content_ at least as large as the view, only one side per axis can show a
// real gap; the 0.001 tolerance absorbs rounding.
glm::vec2 ScrollRect::offsetFor(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == ScrollMovementType::Unrestricted)
        return offset;
    glm::vec2 lo = content_.min + delta, hi = content_.max + delta;
    if (horizontal) {
        float toMin = view_.min.x - lo.x, toMax = view_.max.x - hi.x;
        if (toMin < -0.001f)
            offset.x = toMin;
        else if (toMax > 0.001f)
            offset.x = toMax;
    }
    if (vertical) {
        float toMin = view_.min.y - lo.y, toMax = view_.max.y - hi.y;
        if (toMax > 0.001f)
            offset.y = toMax;
        else if (toMin < -0.001f)
            offset.y = toMin;
    }
    return offset;
}

void ScrollRect::setContentPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c)
        return;
    // A disabled axis keeps its present coordinate, so callers may compute both axes freely.
    if (!horizontal)
        position.x = c->anchoredPosition.x;
    if (!vertical)
        position.y = c->anchoredPosition.y;
    if (position != c->anchoredPosition) {
        c->setAnchoredPosition(position);
        // Keeps content_ in step with the new position; LateUpdate compares it with the previous
        // box afterwards.
        updateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& d) {
    // The glide ends here; OnBeginDrag leaves velocity_ alone.
    if (d.button == PointerButton::Left)
        velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    if (d.button != PointerButton::Left || !isActiveAndEnabled() || !content.get())
        return;
    updateBounds();
    pointerStart_ = glm::vec2(0.0f);
    viewRect().screenPointToLocal(d.position, pointerStart_);
    // OnDrag adds the pointer's whole travel to this start, so edge corrections do not add up from
    // one event to the next.
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    if (!dragging_ || d.button != PointerButton::Left || !isActiveAndEnabled() || !content.get())
        return;
    glm::vec2 cursor;
    if (!viewRect().screenPointToLocal(d.position, cursor))
        return;
    updateBounds();
    glm::vec2 position = contentStart_ + (cursor - pointerStart_);
    // content_ was measured at the current position, so the wanted position is passed as a
    // difference from it.
    glm::vec2 offset = offsetFor(position - content->anchoredPosition);
    position += offset;
    // The offset has just put the content exactly on the edge; Elastic gives part of the pull
    // back. At 100 units past the edge of a 200 unit view, the content ends about 43 past it.
    if (movementType == ScrollMovementType::Elastic)
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0)
                position[a] -= rubberDelta(offset[a], view_.size()[a]);
    setContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& d) {
    if (d.button == PointerButton::Left)
        dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c)
        return;
    updateBounds();
    // Unscaled time keeps the motion independent of the game's time scale.
    const float dt = Time::get().unscaledDeltaTime;
    glm::vec2 offset = offsetFor(glm::vec2(0.0f));
    if (dt > 0) {
        if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
            glm::vec2 position = c->anchoredPosition;
            for (int a = 0; a < 2; ++a) {
                if (movementType == ScrollMovementType::Elastic && offset[a] != 0) {
                    float speed = velocity_[a];
                    // The target is the edge itself. The speed carries over between frames, and
                    // below 1 unit per second it becomes 0 so the motion can end.
                    position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                    velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
                } else if (inertia) {
                    // The power of dt makes the slowdown independent of the frame rate: at 0.135 a
                    // speed of 1000 drops to 135 after one second, however many frames that took.
                    velocity_[a] *= std::pow(decelerationRate, dt);
                    if (std::abs(velocity_[a]) < 1)
                        velocity_[a] = 0;
                    position[a] += velocity_[a] * dt;
                } else {
                    velocity_[a] = 0;
                }
            }
            if (movementType == ScrollMovementType::Clamped)
                position += offsetFor(position - c->anchoredPosition);
            setContentPosition(position);
        }
        if (dragging_ && inertia) {
            // Needs prevPosition_ from the last pass, so this must come before it is updated
            // below. The blend smooths uneven pointer motion: a frame of 0.02 s moves the velocity
            // 20% towards the latest speed, one of 0.1 s or more takes it over whole.
            glm::vec2 now = (c->anchoredPosition - prevPosition_) / dt;
            velocity_ += (now - velocity_) * std::min(1.0f, dt * 10);
        }
    }
    if (view_ != prevView_ || content_ != prevContent_ || c->anchoredPosition != prevPosition_) {
        // The previous values are stored after the listeners have run, so a move made by a
        // listener is not reported again in the next pass.
        onValueChanged(normalizedPosition());
        prevView_ = view_;
        prevContent_ = content_;
        prevPosition_ = c->anchoredPosition;
    }
}

glm::vec2 ScrollRect::normalizedPosition() {
    updateBounds();
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        // With a view of 0..100 and content at −50..250, 200 units are hidden and 50 of them lie
        // before the view, which gives 0.25.
        float hidden = content_.size()[a] - view_.size()[a];
        if (hidden <= 0)
            out[a] = view_.min[a] > content_.min[a] ? 1.0f : 0.0f;
        else
            out[a] = (view_.min[a] - content_.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c)
        return;
    updateBounds();
    glm::vec2 shift(0.0f);
    for (int a = 0; a < 2; ++a) {
        float hidden = content_.size()[a] - view_.size()[a];
        // Solves normalizedPosition for the content's lower edge. An axis with nothing hidden
        // keeps its place, and values outside 0..1 put the content past its edge.
        if (hidden > 0)
            shift[a] = view_.min[a] - position[a] * hidden - content_.min[a];
    }
    // Bypasses setContentPosition, so an axis disabled for dragging moves too. Listeners hear of
    // it from LateUpdate.
    c->setAnchoredPosition(c->anchoredPosition + shift);
    updateBounds();
}

} // namespace tobbin
