#pragma once
// The component lifecycle: Awake/OnEnable on activation, OnDisable on deactivation, guarded hook calls.

#include "engine/core/component.hpp"

#include <exception>
#include <string_view>

namespace tobbin {

class Lifecycle {
public:
    // The object became active in the hierarchy (or the component was added or enabled there).
    static void activate(Component& c);
    // The object stopped being active: OnDisable and the end of the component's routines.
    static void deactivate(Component& c);
    // The component alone was disabled (its routines go on).
    static void disable(Component& c);
    // OnDestroy for a component that woke.
    static void destroy(Component& c);

    // Calls a hook; an exception is logged with the component and the hook's name, and the game goes on.
    static void call(Component& c, void (Component::*hook)(), std::string_view what) {
        guard([&] { (c.*hook)(); }, c, what);
    }
    template <class F> static void guard(F&& f, const Component& c, std::string_view what) {
        try {
            f();
        } catch (const std::exception& e) {
            report(c, what, e.what());
        } catch (...) {
            report(c, what, "unknown exception");
        }
    }

    static void report(const Component& c, std::string_view what, std::string_view message);
};

} // namespace tobbin
