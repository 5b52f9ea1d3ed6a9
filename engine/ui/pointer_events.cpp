/*
 * Finds the components that take a pointer event and calls them. The search climbs from an object
 * to the nearest ancestor with a matching handler, and execute then runs the event on that one
 * object without climbing further. All paths share the same test of a handler, so disabled
 * components and those being destroyed are passed over.
 */
#include "engine/ui/pointer_events.hpp"

namespace tobbin::ui {
namespace {

// PointerHandler is a base next to Component, unrelated to it, so the cast has to be dynamic; it
// yields null for components that take no pointer events.
PointerHandler* handlerOf(Component& c, PointerEventKind kind) {
    auto* h = dynamic_cast<PointerHandler*>(&c);
    return h && c.isActiveAndEnabled() && (h->handledEvents() & kind) ? h : nullptr;
}

bool hasHandler(const GameObject& g, PointerEventKind kind) {
    for (auto& c : g.components())
        if (!c->destroyPending() && handlerOf(*c, kind))
            return true;
    return false;
}

void call(PointerHandler& h, PointerEventKind kind, PointerEventData& d) {
    switch (kind) {
    case kPointerEnter:
        return h.OnPointerEnter(d);
    case kPointerExit:
        return h.OnPointerExit(d);
    case kPointerDown:
        return h.OnPointerDown(d);
    case kPointerUp:
        return h.OnPointerUp(d);
    case kPointerClick:
        return h.OnPointerClick(d);
    case kInitializePotentialDrag:
        return h.OnInitializePotentialDrag(d);
    case kBeginDrag:
        return h.OnBeginDrag(d);
    case kDrag:
        return h.OnDrag(d);
    case kEndDrag:
        return h.OnEndDrag(d);
    }
}

} // namespace

bool execute(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (!target)
        return false;
    // Handlers may add or destroy components while they run: take the list first, check each before use.
    std::vector<Ref<Component>> targets;
    for (auto& c : target->components())
        if (!c->destroyPending() && handlerOf(*c, kind))
            targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get())
            if (PointerHandler* h = handlerOf(*c, kind))
                call(*h, kind, data);
    // Tells whether handlers were found at the start, even if an earlier one removed or disabled
    // the rest before their turn.
    return !targets.empty();
}

GameObject* handlerObject(GameObject* from, PointerEventKind kind) {
    for (GameObject* g = from; g; g = g->parent())
        if (hasHandler(*g, kind))
            return g;
    return nullptr;
}

// When several components match, the first in component order wins, whereas execute calls them
// all.
Component* findHandler(GameObject* from, PointerEventKind kind) {
    if (GameObject* g = handlerObject(from, kind))
        for (auto& c : g->components())
            if (!c->destroyPending() && handlerOf(*c, kind))
                return c.get();
    return nullptr;
}

GameObject* executeHierarchy(GameObject* from, PointerEventKind kind, PointerEventData& data) {
    GameObject* g = handlerObject(from, kind);
    if (g)
        execute(g, kind, data);
    return g;
}

} // namespace tobbin::ui
