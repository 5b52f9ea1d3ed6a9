/*
 * Waits for the delay and then switches on whichever of its targets are set. The wait starts from
 * OnEnable or from Start, chosen by isOnEnable, so the first enabling does not start it twice. The
 * tint is separate: it is applied at once on each enabling.
 */
#include "game/town/auto_enable.hpp"

#include "engine/render/sprite_renderer.hpp"
#include "game/environment/g_season.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(AutoEnable) {
    t.field("TargetToEnable", &AutoEnable::TargetToEnable);
    t.field("sprite", &AutoEnable::sprite);
    t.field("componenent", &AutoEnable::componenent);
    t.field("delay", &AutoEnable::delay);
    t.field("isOnEnable", &AutoEnable::isOnEnable);
    t.field("AdjustColor", &AutoEnable::AdjustColor);
}

void AutoEnable::OnEnable() {
    if (isOnEnable)
        StartRoutine(EnableLater());
    if (AdjustColor)
        if (auto* r = getComponent<tobbin::Renderer>(); r && r->sharedMaterial()) {
            const GSeason& season = GSeason::Instance();
            r->material()->setColor("_Color",
                                    season.IsNight() ? season.LightOutsideByNight : tobbin::Color{});
        }
}

void AutoEnable::Start() {
    if (!isOnEnable)
        StartRoutine(EnableLater());
}

tobbin::Routine AutoEnable::EnableLater() {
    co_await tobbin::WaitSeconds(delay);
    // Targets are tested after the wait, so one that is unset by then is skipped without stopping
    // the others.
    if (TargetToEnable)
        TargetToEnable->setActive(true);
    if (componenent)
        componenent->setEnabled(true);
    if (sprite)
        sprite->setEnabled(true);
}

} // namespace Quendle::Tobbinvale
