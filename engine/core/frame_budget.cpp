#include "engine/core/frame_budget.hpp"

#include "engine/core/engine.hpp"

namespace tobbin {

void FrameBudget::restart() {
    // A component made outside a running engine (a type's defaults) measures nothing until restarted.
    if (!Engine::exists())
        return;
    Engine& e = Engine::current();
    headless_ = e.config().headless;
    startObjects_ = e.objectsCreated();
    if (!headless_)
        startTime_ = std::chrono::steady_clock::now();
}

bool FrameBudget::exhausted() const {
    if (headless_)
        return Engine::current().objectsCreated() - startObjects_ >= objects;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count() >= seconds;
}

} // namespace tobbin
