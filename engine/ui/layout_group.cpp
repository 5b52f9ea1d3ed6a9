/*
 * Computes the positions and sizes of an object's children and writes them into their
 * RectTransform fields. A pass first clamps negative padding and spacing, then collects the
 * children that take part, then places them one axis at a time. Rows and columns share one routine
 * that treats the axis along the group differently from the axis across it, while the grid works
 * out a cell for each child. Both measure from the parent's left and top edges, and
 * setChildAlongAxis turns that into anchors, pivot and upward y.
 */
#include "engine/ui/layout_group.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

TOBBIN_REGISTER(LayoutElement) {
    t.field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.field("minWidth", &LayoutElement::minWidth);
    t.field("minHeight", &LayoutElement::minHeight);
    t.field("preferredWidth", &LayoutElement::preferredWidth);
    t.field("preferredHeight", &LayoutElement::preferredHeight);
    t.field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.field("flexibleHeight", &LayoutElement::flexibleHeight);
}

TOBBIN_REGISTER(LayoutGroup) {
    t.field("padding", &LayoutGroup::padding);
    t.field("childAlignment", &LayoutGroup::childAlignment);
}

TOBBIN_REGISTER(HorizontalOrVerticalLayoutGroup) {
    t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

TOBBIN_REGISTER(HorizontalLayoutGroup) {}
TOBBIN_REGISTER(VerticalLayoutGroup) {}

TOBBIN_REGISTER(GridLayoutGroup) {
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("startAxis", &GridLayoutGroup::startAxis);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {

struct ChildSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Gathers what a child asks for along one axis (0 is x, 1 is y). An uncontrolled child has min
// equal to preferred, so it can't be shrunk; forceExpand still gives it a flexible share, which
// becomes free space around it.
ChildSizes childSizes(const RectTransform& child, int axis, bool control, bool forceExpand) {
    ChildSizes s;
    if (!control) {
        s.min = s.preferred = child.sizeDelta[axis];
    } else {
        // The largest preferred size among the enabled graphics counts. A LayoutElement value of 0
        // or more then replaces it, even with a smaller one.
        for (auto* g : child.gameObject().getComponents<Graphic>())
            if (g->enabled())
                s.preferred = std::max(s.preferred, g->preferredSize()[axis]);
        if (auto* le = child.getComponent<LayoutElement>(); le && le->enabled()) {
            float min = axis == 0 ? le->minWidth : le->minHeight;
            float preferred = axis == 0 ? le->preferredWidth : le->preferredHeight;
            float flexible = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
            if (min >= 0)
                s.min = min;
            if (preferred >= 0)
                s.preferred = preferred;
            if (flexible >= 0)
                s.flexible = flexible;
        }
        // Keeps preferred at or above min, which the interpolation between the two in arrangeAxis
        // relies on.
        s.preferred = std::max(s.preferred, s.min);
    }
    if (forceExpand)
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

} // namespace

// RectTransform::of adds the component to a child that lacks one, so this const method can change
// the children. A disabled LayoutElement can't take its child out.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (GameObject* child : gameObject().children()) {
        if (!child->activeSelf())
            continue;
        if (auto* le = child->getComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(&RectTransform::of(*child));
    }
    return out;
}

void LayoutGroup::warnClamped() {
    if (!warned_)
        log::warnf("{}: negative padding or spacing of the layout group; clamped to 0", gameObject().path());
    warned_ = true;
}

// Writes the clamped values back into the group's own fields, so later passes start from valid
// numbers.
void LayoutGroup::clampNegative(float& spacing) {
    int* sides[] = {&padding.left, &padding.right, &padding.top, &padding.bottom};
    bool clamped = spacing < 0;
    for (int* side : sides)
        if (*side < 0) {
            *side = 0;
            clamped = true;
        }
    spacing = std::max(spacing, 0.0f);
    if (clamped)
        warnClamped();
}

// The smaller component stands for both, so a negative value in either one triggers the warning;
// the real clamp is made per component afterwards.
void LayoutGroup::clampNegative(glm::vec2& spacing) {
    float worst = std::min(spacing.x, spacing.y);
    clampNegative(worst);
    spacing = glm::max(spacing, glm::vec2(0.0f));
}

// Reads the anchor as a cell of a three by three table, row by row, and returns 0, 0.5 or 1. Value
// 5 gives column 2 and row 1: 1 along x and 0.5 along y.
float LayoutGroup::alignment(int axis) const {
    int a = static_cast<int>(childAlignment);
    return 0.5f * static_cast<float>(axis == 0 ? a % 3 : a / 3);
}

// Shares the free space by the alignment. With width 200, 10 of padding left and right and a block
// of 100, the surplus is 80, so a centred block starts at 10 + 40 = 50. A block that is too large
// has a negative surplus and, when centred, overhangs both ends.
float LayoutGroup::startOffset(const RectTransform& self, int axis, float required) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float surplus = self.rect().size[axis] - (required + pad);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Both anchors go to the parent's upper left corner. With the anchors together sizeDelta is
    // the child's actual size, whatever the parent's size.
    child.anchorMin = child.anchorMax = glm::vec2(0, 1);
    if (size >= 0)
        child.sizeDelta[axis] = size;
    else
        size = child.sizeDelta[axis];
    // anchoredPosition locates the pivot, not the edge, and y points up while pos counts down. For
    // pos 10, size 40 and a pivot of 0.5, y is -10 - 20 = -30, which puts the top edge at -10.
    if (axis == 0)
        child.anchoredPosition.x = pos + size * child.pivot.x;
    else
        child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
}

void HorizontalOrVerticalLayoutGroup::arrangeChildren(RectTransform& self) {
    clampNegative(spacing);
    auto children = layoutChildren();
    arrangeAxis(self, children, 0);
    arrangeAxis(self, children, 1);
}

void HorizontalOrVerticalLayoutGroup::arrangeAxis(RectTransform& self,
                                                  const std::vector<RectTransform*>& children, int axis) {
    const float size = self.rect().size[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float align = alignment(axis);
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float inner = size - pad;
    // childSize is the slot the child receives. A controlled child fills it; another keeps its
    // size and is aligned inside, so a child of 100 in a slot of 130 moves by 15 when centred.
    auto put = [&](RectTransform& c, float pos, float childSize) {
        if (control)
            setChildAlongAxis(c, axis, pos, childSize);
        else
            setChildAlongAxis(c, axis, pos + (childSize - c.sizeDelta[axis]) * align);
    };

    if (isVertical() != (axis == 1)) { // across the group: each child on its own
        for (RectTransform* c : children) {
            ChildSizes s = childSizes(*c, axis, control, expand);
            // The child gets its preferred size, or all the inner space if flexible, but never
            // less than its min. With 80 inside and 120 preferred it gets 80; a min of 100 would
            // make it overflow.
            float required = std::max(s.min, std::min(inner, s.flexible > 0 ? size : s.preferred));
            put(*c, startOffset(self, axis, required), required);
        }
        return;
    }

    float gaps = children.empty() ? 0 : spacing * static_cast<float>(children.size() - 1);
    float totalMin = pad + gaps, totalPreferred = pad + gaps, totalFlexible = 0;
    for (RectTransform* c : children) {
        ChildSizes s = childSizes(*c, axis, control, expand);
        totalMin += s.min;
        totalPreferred += s.preferred;
        totalFlexible += s.flexible;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float perFlexible = 0;
    // Space beyond the preferred sizes goes to the flexible children by weight: 300 for children
    // of 100 and 140 leaves 60, so with weights of 1 they become 130 and 170. With no weight at
    // all the whole block is aligned instead; startOffset adds the padding itself, hence the
    // subtraction.
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0)
            pos = startOffset(self, axis, totalPreferred - pad);
        else
            perFlexible = surplus / totalFlexible;
    }
    // How far the children grow from min to preferred: with totals of 100 and 200 in a size of
    // 150, t is 0.5. The clamp keeps them at min when even that doesn't fit. Equal totals would
    // divide by zero, and there t doesn't matter.
    float t = totalMin != totalPreferred
                  ? std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
                  : 0;
    for (RectTransform* c : children) {
        ChildSizes s = childSizes(*c, axis, control, expand);
        float childSize = s.min + (s.preferred - s.min) * t + s.flexible * perFlexible;
        put(*c, pos, childSize);
        pos += childSize + spacing;
    }
}

void GridLayoutGroup::arrangeChildren(RectTransform& self) {
    clampNegative(spacing);
    auto children = layoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0)
        return;
    glm::vec2 size = self.rect().size;
    // How many cells fit along an axis. One spacing is added because n cells have n - 1 gaps: for
    // 320 units, cells of 100 and spacing 10, 330 / 110 gives 3. The small addition stops rounding
    // from losing a cell that fits exactly.
    auto fit = [&](int axis) {
        float step = cellSize[axis] + spacing[axis];
        // Cells without extent would divide by zero; all the children are taken to fit.
        if (step <= 0)
            return n;
        float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        return std::max(1, static_cast<int>(std::floor((size[axis] - pad + spacing[axis] + 0.001f) / step)));
    };
    int count = std::max(1, constraintCount);
    int columns = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = count;
        // Rounds up, so 7 children in 3 columns need 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = count;
        columns = (n + rows - 1) / rows;
    } else {
        columns = fit(0);
        rows = fit(1);
    }
    const bool horizontal = startAxis == GridAxis::Horizontal;
    int perLine = horizontal ? columns : rows;
    int lines = (n + perLine - 1) / perLine;
    // Limits the block to the cells in use, so that alignment ignores empty ones: 2 children in a
    // row with space for 5 are centred as a block 2 wide.
    int usedColumns = horizontal ? std::clamp(columns, 1, n) : std::clamp(columns, 1, lines);
    int usedRows = horizontal ? std::clamp(rows, 1, lines) : std::clamp(rows, 1, n);
    glm::vec2 required(
        static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
        static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y);
    glm::vec2 start(startOffset(self, 0, required.x), startOffset(self, 1, required.y));
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int x = horizontal ? i % perLine : i / perLine;
        int y = horizontal ? i / perLine : i % perLine;
        // Odd corners are on the right and the last two at the bottom, so the index is mirrored
        // within the used cells: with 3 used columns, 0 becomes 2.
        if (corner % 2 == 1)
            x = usedColumns - 1 - x;
        if (corner / 2 == 1)
            y = usedRows - 1 - y;
        setChildAlongAxis(*children[static_cast<std::size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        setChildAlongAxis(*children[static_cast<std::size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

} // namespace tobbin
