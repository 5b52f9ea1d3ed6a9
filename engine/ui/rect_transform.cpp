/*
 * Derives rectangles from anchors, pivot, offset and size, and converts them between local, world
 * and screen space. Sizes are computed on demand by walking up the parents, while positions are
 * stored in the transform by place(). The setters call place() themselves; code that writes the
 * fields directly must have it called afterwards.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tobbin {

TOBBIN_REGISTER(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("pivot", &RectTransform::pivot);
}

RectTransform& RectTransform::of(GameObject& g) {
    if (auto* rt = g.getComponent<RectTransform>())
        return *rt;
    return *g.addComponent<RectTransform>();
}

// A root canvas ends the chain even if its object has a parent. Without a parent rectangle the
// size is sizeDelta alone and place() leaves the position as it is.
RectTransform* RectTransform::parentRect() const {
    if (auto* c = getComponent<Canvas>(); c && c->isRootCanvas())
        return nullptr;
    GameObject* p = gameObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::rect() const {
    glm::vec2 parentSize(0.0f);
    if (RectTransform* p = parentRect())
        parentSize = p->rect().size;
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is 200 -
    // 20 = 180. The pivot is the local origin, so at 0.5 the left edge is -90.
    glm::vec2 s = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot * s, s};
}

void RectTransform::place() {
    if (RectTransform* p = parentRect())
        place(p->rect());
}

void RectTransform::place(const UiRect& parent) {
    glm::vec2 anchorPoint = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    glm::vec2 p = anchorPoint + anchoredPosition;
    const glm::vec3& current = transform().localPosition();
    // Writes only a changed position, and keeps z, which the layout doesn't control.
    if (current.x != p.x || current.y != p.y)
        transform().setLocalPosition({p.x, p.y, current.z});
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    anchoredPosition = p;
    place();
}
void RectTransform::setSizeDelta(glm::vec2 s) {
    sizeDelta = s;
    place();
}
void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    place();
}
void RectTransform::setPivot(glm::vec2 p) {
    pivot = p;
    place();
}

// Solves rect() for sizeDelta: a width of 300 in a parent of 400 with anchors 0 and 1 needs -100.
void RectTransform::setSizeWithCurrentAnchors(RectAxis axis, float size) {
    int i = static_cast<int>(axis);
    glm::vec2 parentSize = parentRect() ? parentRect()->rect().size : glm::vec2(0.0f);
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
    place();
}

// Moves the lower left corner while the upper right stays put. For a delta of 10 and a pivot of
// 0.5 the size shrinks by 10 and the position moves by 5, so the left edge moves by 10 and the
// right by 0.
void RectTransform::setOffsetMin(glm::vec2 offset) {
    glm::vec2 delta = offset - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (glm::vec2(1.0f) - pivot);
    place();
}

void RectTransform::setOffsetMax(glm::vec2 offset) {
    glm::vec2 delta = offset - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
    place();
}

// The order is lower left, upper left, upper right, lower right, unlike that of
// UiPainter::corners.
std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    UiRect r = rect();
    const glm::mat4& m = transform().localToWorld();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {at(r.min.x, r.min.y), at(r.min.x, r.max().y), at(r.max().x, r.max().y), at(r.max().x, r.min.y)};
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    auto world = worldCorners();
    Canvas* c = canvas();
    std::array<glm::vec2, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = c ? c->worldToScreen(world[i]) : glm::vec2(world[i]);
    return out;
}

// The upright bounds of the corners, so a rotated rectangle gets a larger one.
UiRect RectTransform::screenRect() const {
    auto c = screenCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

bool RectTransform::screenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    Canvas* c = canvas();
    if (!c)
        return false;
    glm::vec3 p = transform().inverseTransformPoint(c->screenToWorld(screen));
    local = {p.x, p.y};
    return true;
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return screenPointToLocal(screen, local) && rect().contains(local);
}

// Climbs to the top without stopping at the first match, so the outermost active canvas wins over
// nested ones.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* c = g->getComponent<Canvas>(); c && c->isActiveAndEnabled())
            found = c;
    return found;
}

void RectTransform::dumpState(nlohmann::json& out) const {
    UiRect r = screenRect();
    glm::vec2 s = size();
    out["screenRect"] = {r.min.x, r.min.y, r.size.x, r.size.y};
    out["size"] = {s.x, s.y};
}

} // namespace tobbin
