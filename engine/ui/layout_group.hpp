#pragma once
// Layout groups place the active children of their object in a row, a column or a grid, inside the
// padding and with spacing between them (both in canvas units; negative values are clamped to 0 with a
// warning). Children are aligned by childAlignment when they do not fill the space.
//
// Row and column groups: with childControlWidth/Height the group sets the children's sizes along that
// axis: each child gets its preferred size (a LayoutElement's, else its graphic's, e.g. a text's size),
// and with childForceExpand the space left over is shared out between them. Without control the children
// keep their sizes, and childForceExpand spreads them over the space. A grid gives every child cellSize.

#include "engine/core/reflection.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/ui_system.hpp"

namespace tobbin {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void describe(RecordBuilder<RectOffset>& b) {
        b.field("left", &RectOffset::left);
        b.field("right", &RectOffset::right);
        b.field("top", &RectOffset::top);
        b.field("bottom", &RectOffset::bottom);
    }
};

// Overrides the sizes a layout group gives this object (−1: not set); ignoreLayout takes it out.
class LayoutElement : public Component {
    TOBBIN_TYPE(LayoutElement, Component)

    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component, public UiLayoutController {
    TOBBIN_TYPE(LayoutGroup, Component)

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The children the group places, in sibling order.
    std::vector<RectTransform*> layoutChildren() const;

protected:
    // Clamps negative padding (and spacing, for the subclasses) with one warning.
    void clampNegative(float& spacing);
    void clampNegative(glm::vec2& spacing);
    // Where a block of `required` units (without padding) starts along an axis, measured from the left or
    // the top edge.
    float startOffset(const RectTransform& self, int axis, float required) const;
    float alignment(int axis) const;
    // Places a child along an axis: pos from the parent's left or top edge, size (below 0: keep the size).
    static void setChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);

private:
    bool warned_ = false;
    void warnClamped();
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    TOBBIN_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup)

    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    virtual bool isVertical() const = 0;
    void arrangeChildren(RectTransform& self) override;

private:
    void arrangeAxis(RectTransform& self, const std::vector<RectTransform*>& children, int axis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TOBBIN_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
    bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    TOBBIN_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
    bool isVertical() const override { return true; }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
    TOBBIN_TYPE(GridLayoutGroup, LayoutGroup)

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void arrangeChildren(RectTransform& self) override;
};

} // namespace tobbin

TOBBIN_ENUM(tobbin::GridCorner, {"upperLeft", tobbin::GridCorner::UpperLeft},
            {"upperRight", tobbin::GridCorner::UpperRight}, {"lowerLeft", tobbin::GridCorner::LowerLeft},
            {"lowerRight", tobbin::GridCorner::LowerRight})
TOBBIN_ENUM(tobbin::GridAxis, {"horizontal", tobbin::GridAxis::Horizontal},
            {"vertical", tobbin::GridAxis::Vertical})
TOBBIN_ENUM(tobbin::GridConstraint, {"flexible", tobbin::GridConstraint::Flexible},
            {"fixedColumnCount", tobbin::GridConstraint::FixedColumnCount},
            {"fixedRowCount", tobbin::GridConstraint::FixedRowCount})
