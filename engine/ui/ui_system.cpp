/*
 * Lays out the canvases, collects their graphics, and serves pointer hits and drawing from that
 * list. refresh rebuilds roots_ and items_ by walking each root canvas from parent to child;
 * preUpdate, raycast and render all begin with it, so each works on the current layout. items_ is
 * kept in drawing order, and raycast reads it backwards to report the topmost graphic first.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

#include <algorithm>

namespace tobbin {
namespace {
UiSystem* g_ui = nullptr;

std::optional<UiRect> intersect(const std::optional<UiRect>& a, const UiRect& b) {
    if (!a)
        return b;
    // Boxes that do not overlap give a size of 0 instead of a negative one.
    glm::vec2 lo = glm::max(a->min, b.min), hi = glm::min(a->max(), b.max());
    return UiRect{lo, glm::max(hi - lo, glm::vec2(0.0f))};
}
} // namespace

// After the renderer (300): canvases draw over the world.
TOBBIN_SYSTEM(UiSystem);

UiSystem::UiSystem(Engine&) {
    g_ui = this;
}

UiSystem::~UiSystem() {
    // A newer instance may have taken the pointer over; it must stay.
    if (g_ui == this)
        g_ui = nullptr;
}

UiSystem* UiSystem::instance() {
    return g_ui;
}

void UiSystem::refresh() {
    items_.clear();
    roots_.clear();
    for (Canvas* c : Canvas::all())
        if (c->isRootCanvas())
            roots_.push_back(c);
    // The stable sort keeps canvases of equal sortingOrder in the order of Canvas::all().
    std::stable_sort(roots_.begin(), roots_.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots_) {
        // A root is walked without a parent rectangle, so its own must be set before the children
        // are placed in it.
        c->fitToScreen();
        walk(c->gameObject(), *c, nullptr, std::nullopt);
    }
}

void UiSystem::walk(GameObject& g, Canvas& root, const UiRect* parent, std::optional<UiRect> clip) {
    if (!g.activeInHierarchy())
        return;
    RectTransform& rt = RectTransform::of(g);
    if (parent)
        rt.place(*parent);
    // Runs after this object is placed and before its children are walked, since controllers
    // change the anchors that the children's place() reads.
    for (auto& c : g.components())
        if (auto* lc = dynamic_cast<UiLayoutController*>(c.get()); lc && c->isActiveAndEnabled())
            lc->arrangeChildren(rt);
    for (auto& c : g.components()) {
        if (!c->isActiveAndEnabled())
            continue;
        // The mask applies to graphics that follow it among these components and to all children.
        // clip is passed by value, so siblings of this object are unaffected.
        if (dynamic_cast<RectMask2D*>(c.get()))
            clip = intersect(clip, rt.screenRect());
        else if (auto* gr = dynamic_cast<Graphic*>(c.get()))
            items_.push_back({gr, &root, clip});
    }
    UiRect r = rt.rect();
    for (GameObject* child : g.children())
        walk(*child, root, &r, clip);
}

std::vector<UiHit> UiSystem::raycast(glm::vec2 screen) {
    refresh();
    std::vector<UiHit> hits;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Graphic* gr = it->graphic;
        // What a mask hides cannot be hit either.
        if (!gr->raycastTarget || (it->clip && !it->clip->contains(screen)))
            continue;
        if (gr->hitTest(screen, it->canvas->eventCamera()))
            hits.push_back({&gr->gameObject(), gr, it->canvas});
    }
    return hits;
}

void UiSystem::preUpdate() {
    refresh();
    if (EventSystem* es = EventSystem::current())
        es->process();
}

void UiSystem::render() {
    refresh();
    auto* rs = RenderSystem::instance();
    if (!rs || !rs->ready() || items_.empty())
        return;
    // Created on the first pass with a ready renderer and something to draw, then reused.
    if (!white_)
        white_ = Texture::solid(1, 1, 255, 255, 255);
    UiPainter painter(rs->renderer(), rs->height(), *white_);
    // Every graphic is prepared before the first one draws, in a separate pass with the same
    // canvas set.
    for (const Item& it : items_) {
        painter.setCanvas(it.canvas);
        it.graphic->prepareUi(painter);
    }
    for (const Item& it : items_) {
        painter.setCanvas(it.canvas);
        painter.setClip(it.clip);
        it.graphic->drawUi(painter);
    }
}

} // namespace tobbin
