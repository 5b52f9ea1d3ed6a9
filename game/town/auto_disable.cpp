/*
 * Each enabling starts a timed ending and, if asked for, a short wait after which the object takes
 * the default layer of its parent's side. The two layer numbers are static, so one lookup by name
 * serves all instances until it is found stale or a number is still -1.
 */
#include "game/town/auto_disable.hpp"

#include "engine/core/engine.hpp"

namespace Quendle::Tobbinvale {

int AutoDisable::defaultOutside = -1, AutoDisable::defaultInside = -1;

TOBBIN_REGISTER(AutoDisable) {
    t.field("delay", &AutoDisable::delay);
    t.field("isDestroy", &AutoDisable::isDestroy);
    t.field("updateLayerDelay", &AutoDisable::updateLayerDelay);
}

void AutoDisable::OnEnable() {
    // The numbers are settings of the project; an engine started on other settings looks them up again.
    static std::uint64_t resolvedFor = 0;
    if (tobbin::Engine::changedSince(resolvedFor) || defaultInside == -1 || defaultOutside == -1) {
        const auto& project = tobbin::Engine::current().project();
        defaultInside = project.nameToLayer("DefaultInside");
        defaultOutside = project.nameToLayer("DefaultOutside");
    }
    if (updateLayerDelay)
        StartRoutine(TakeParentSide());
    StartRoutine(EndLater());
}

tobbin::Routine AutoDisable::TakeParentSide() {
    // The parent and its layer are read only after both waits, so a parent given or moved during
    // them still counts.
    co_await tobbin::FixedStep();
    co_await tobbin::FixedStep();
    if (tobbin::GameObject* parent = gameObject().parent()) {
        const std::string& side = tobbin::Engine::current().project().layerName(parent->layer());
        // A layer name with neither word in it leaves the object's own layer as it is.
        if (side.find("Outside") != std::string::npos)
            gameObject().setLayer(defaultOutside);
        else if (side.find("Inside") != std::string::npos)
            gameObject().setLayer(defaultInside);
    }
}

tobbin::Routine AutoDisable::EndLater() {
    co_await tobbin::WaitSeconds(delay);
    if (isDestroy && gameObject().name() != "FX_Watersplash")
        tobbin::Destroy(&gameObject());
    else
        gameObject().setActive(false);
}

} // namespace Quendle::Tobbinvale
