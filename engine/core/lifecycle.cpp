/*
 * Moves a component through its lifecycle, with flags on the component that let Awake run once and
 * pair each OnDisable with an earlier enabling. Activation wakes it first and enables it only if
 * its object is active. Deactivation disables it and then stops its routines.
 */
#include "engine/core/lifecycle.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace tobbin {

void Lifecycle::activate(Component& c) {
    Ref<Component> alive(&c); // a hook may destroy it at once
    if (!c.awoken_) {
        c.awoken_ = true;
        call(c, &Component::Awake, "Awake");
        if (!alive)
            return;
    }
    GameObject& g = c.gameObject();
    if (c.destroyPending_ || !g.activeInHierarchy() || !c.enabled_ || c.enabledCalled_)
        return;
    // Set before the hook runs, so that activating the component again from inside OnEnable does
    // nothing.
    c.enabledCalled_ = true;
    Engine& e = Engine::current();
    // Components join the per-frame lists once they have started.
    if (c.started_)
        e.listComponent(c);
    else
        e.queueStart(c);
    call(c, &Component::OnEnable, "OnEnable");
}

void Lifecycle::disable(Component& c) {
    if (!c.enabledCalled_)
        return;
    c.enabledCalled_ = false;
    Engine::current().unlistComponent(c);
    call(c, &Component::OnDisable, "OnDisable");
}

void Lifecycle::deactivate(Component& c) {
    // OnDisable may destroy the component, so its routines are stopped only if it is still there.
    Ref<Component> alive(&c);
    disable(c);
    if (alive)
        Engine::current().routines().stopAllOf(&c);
}

void Lifecycle::destroy(Component& c) {
    if (c.awoken_)
        call(c, &Component::OnDestroy, "OnDestroy");
}

void Lifecycle::report(const Component& c, std::string_view what, std::string_view message) {
    log::errorf("Exception in {}.{}: {}", c.toString(), what, message);
}

} // namespace tobbin
