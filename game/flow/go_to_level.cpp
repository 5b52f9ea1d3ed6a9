/*
 * A press starts one routine that hides the other buttons, picks the transition colour, closes the
 * camera's fade in it, waits for the overlay and only then begins to load the town. The press also
 * disables the collider, which the next enabling switches on again. The colour is left in
 * MiniGameData, where EnableMainGame reads it when the town starts.
 */
#include "game/flow/go_to_level.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "game/flow/camera_fade.hpp"
#include "game/town/auto_enable.hpp"
#include "game/workshops/mini_game_data.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(GoToLevel) {
    t.field("boutons", &GoToLevel::boutons);
    t.field("transition", &GoToLevel::transition);
    t.op("ForceTransitionActivation", &GoToLevel::ForceTransitionActivation);
}

void GoToLevel::OnEnable() {
    if (!gameObject().children().empty())
        gameObject().children().front()->setActive(true);
    if (auto* collider = getComponent<tobbin::Collider2D>())
        collider->setEnabled(true);
}

void GoToLevel::OnPress(PointerData&) {
    StartRoutine(LoadTown());
    if (auto* collider = getComponent<tobbin::Collider2D>())
        collider->setEnabled(false);
}

void GoToLevel::ForceTransitionActivation() {
    if (transition)
        transition->setActive(true);
}

tobbin::Routine GoToLevel::LoadTown() {
    if (boutons) {
        // Stopped before the buttons are hidden, so that no AutoEnable routine still running on
        // their parent can act on them afterwards.
        if (tobbin::GameObject* holder = boutons->parent())
            if (auto* autoEnable = holder->getComponent<AutoEnable>())
                autoEnable->StopAllRoutines();
        boutons->setActive(false);
    }
    const tobbin::Color transitionColor = MiniGameData::Instance().transitionColor =
        MiniGameData::GetTransitionColor();
    tobbin::Camera* camera = tobbin::Camera::main();
    // Kept as a Ref because it is used again after the waits below, when the camera may be gone.
    tobbin::Ref<CameraFade> fade(camera ? camera->getComponent<CameraFade>() : nullptr);
    if (fade) {
        fade->transColor = transitionColor;
        if (tobbin::Material* m = fade->overlayMaterial())
            m->setColor("_Color", transitionColor);
    } else {
        tobbin::log::warn("GoToLevel: the main camera has no CameraFade; loading the town without a fade");
    }

    co_await tobbin::EndOfFrame();
    if (fade) {
        fade->Intro();
        fade->callBack = [self = tobbin::Ref<GoToLevel>(this)] {
            if (self)
                self->ForceTransitionActivation();
        };
    }
    if (!transition)
        tobbin::log::warn("GoToLevel: no transition overlay to watch; waiting for the fade itself");
    // The overlay's "_Ttime" decides when it has a material, otherwise the fade's isRunning; with
    // neither, the loading starts without waiting.
    auto covering = [&] {
        if (tobbin::Material* m = CameraFade::OverlayMaterial(transition.get()))
            return m->getFloat("_Ttime") > 0;
        return fade && fade->isRunning;
    };
    while (covering())
        co_await tobbin::EndOfFrame();
    _myLoading = tobbin::Engine::current().scenes().loadSceneAsync(kTownScene);
}

} // namespace Quendle::Tobbinvale
