#pragma once
// RectTransform: the rectangle of an interface object, placed inside its parent's rectangle.
//
// The rectangle's size is the parent's size times (anchorMax − anchorMin) plus sizeDelta; its pivot point
// sits at the parent's anchor reference point plus anchoredPosition. The component keeps the rectangle
// data; the object's Transform carries the resulting local position (written whenever the data changes
// and by every interface pass), so scale and rotation of the Transform apply to the rectangle as usual.
// Units are canvas units: screen pixels divided by the canvas's scale factor.

#include "engine/core/reflection.hpp"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tobbin {

class Canvas;

// An axis-aligned rectangle: its lower-left corner and its size.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y;
    }
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
    TOBBIN_TYPE(RectTransform, Component)

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    // The object's RectTransform, added with default values when it has none.
    static RectTransform& of(GameObject& g);

    // The rectangle this one is placed in: the parent object's (none for a root canvas).
    RectTransform* parentRect() const;
    // The rectangle in the object's own space (the pivot at the origin).
    UiRect rect() const;
    glm::vec2 size() const { return rect().size; }

    // Setters that place the object at once.
    void setAnchoredPosition(glm::vec2 p);
    void setSizeDelta(glm::vec2 s);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 p);
    // Makes the size along one axis `size`, keeping the anchors.
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    // The lower-left and upper-right corners relative to their anchors.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void setOffsetMin(glm::vec2 offset);
    void setOffsetMax(glm::vec2 offset);

    // Corners in world space: lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> worldCorners() const;
    // The same on the screen (pixels, origin bottom left), through the canvas.
    std::array<glm::vec2, 4> screenCorners() const;
    // The screen box around the rectangle.
    UiRect screenRect() const;
    // The screen point in the object's own space; false when the object is not under a canvas.
    bool screenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool containsScreenPoint(glm::vec2 screen) const;

    // The root canvas the object is drawn on, or nullptr.
    Canvas* canvas() const;

    // Writes the local position from the rectangle data (parentRect: the parent's rectangle, when known).
    void place();
    void place(const UiRect& parent);

    void dumpState(nlohmann::json& out) const override;
};

} // namespace tobbin
