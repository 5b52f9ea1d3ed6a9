#pragma once
// ScrollRect: a container whose content is moved by dragging, inside a viewport (its own rectangle unless
// one is set).
//
// A drag moves the content with the pointer along the enabled axes. Past the content's edge it follows
// with a rubber-band pull (Elastic, springing back after the release), stops at the edge (Clamped) or goes
// on freely (Unrestricted). After the release the content keeps its speed and slows down (inertia).
// A press on a button inside the content still clicks when released in place; once the pointer has moved
// the drag threshold, the drag comes here and the button's press is let go.
//
// The drag handlers are virtual and public so that a subclass, or a child that took the drag, can pass
// drags on to the container.

#include "engine/core/reflection.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"

namespace tobbin {

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PointerHandler {
    TOBBIN_TYPE(ScrollRect, Component)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    float elasticity = 0.1f; // seconds of the spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // speed kept after one second

    // The scroll position (0..1 per axis, 0 at the left and bottom) after each change.
    Signal<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return velocity_; }
    void setVelocity(glm::vec2 v) { velocity_ = v; }
    // Ends any gliding at once.
    void stopMovement() { velocity_ = glm::vec2(0.0f); }
    bool isDragging() const { return dragging_; }
    glm::vec2 normalizedPosition();
    void setNormalizedPosition(glm::vec2 position);

    unsigned handledEvents() const override;
    void OnInitializePotentialDrag(PointerEventData& d) override;
    void OnBeginDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
        friend bool operator==(const Box&, const Box&) = default;
    };
    RectTransform& viewRect() const;
    void updateBounds();
    glm::vec2 offsetFor(glm::vec2 delta) const;
    void setContentPosition(glm::vec2 position);

    Box view_, content_, prevView_, prevContent_;
    glm::vec2 velocity_{0.0f};
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    bool dragging_ = false;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::ScrollMovementType, {"unrestricted", tobbin::ScrollMovementType::Unrestricted},
            {"elastic", tobbin::ScrollMovementType::Elastic},
            {"clamped", tobbin::ScrollMovementType::Clamped})
