/*
 * Covers the town with the camera's fade overlay as soon as the scene wakes, then switches on the
 * world and its camera while routines open the overlay, show the scrollers and toggle touchTruc.
 * DisplayMainMenu runs the other way: it closes the overlay, hides the town and shows the menu.
 * The routines share the transition field, which holds the overlay whose "_Ttime" they poll frame
 * by frame to follow the fade. The fade itself is looked up afresh through the main camera at each
 * stage, as the main camera may change between them.
 */
#include "game/flow/enable_main_game.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "game/flow/camera_fade.hpp"
#include "game/workshops/mini_game_data.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(EnableMainGame) {
    t.field("CameraMain", &EnableMainGame::CameraMain);
    t.field("MyWorld", &EnableMainGame::MyWorld);
    t.field("MainUIRoot", &EnableMainGame::MainUIRoot);
    t.field("touchTruc", &EnableMainGame::touchTruc);
    t.field("ScrollerD", &EnableMainGame::ScrollerD);
    t.field("ScrollerG", &EnableMainGame::ScrollerG);
    t.field("transition", &EnableMainGame::transition);
    t.op("DisplayMainMenu", &EnableMainGame::DisplayMainMenu);
    t.op("ForceTransitionActivation", &EnableMainGame::ForceTransitionActivation);
}

CameraFade* EnableMainGame::mainFade() {
    tobbin::Camera* camera = tobbin::Camera::main();
    return camera ? camera->getComponent<CameraFade>() : nullptr;
}

// An overlay without a material reads as 0, which ends the loops that wait on this value instead
// of leaving them polling for ever.
float EnableMainGame::overlayTime(GameObject* overlay) {
    tobbin::Material* m = CameraFade::OverlayMaterial(overlay);
    return m ? m->getFloat("_Ttime") : 0;
}

GameObject* EnableMainGame::worldContainer() const {
    GameObject* parent = MyWorld ? MyWorld->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

void EnableMainGame::Awake() {
    // The scene is drawn once before the components start: cover it at once in the colour it will open in.
    CameraFade* fade = CameraMain ? CameraMain->getComponent<CameraFade>() : nullptr;
    if (!fade || !fade->pTarget)
        return;
    fade->pTarget->setActive(true);
    if (tobbin::Material* m = fade->overlayMaterial()) {
        m->setColor("_Color", MiniGameData::Instance().transitionColor);
        m->setFloat("_Ttime", CameraFade::kClosed);
    }
}

void EnableMainGame::Start() {
    // GoToLevel::LoadTown stores this colour before it loads the scene, so a town reached from
    // there opens in the colour the menu closed in.
    DisplayLevel(MiniGameData::Instance().transitionColor, 3);
}

void EnableMainGame::DisplayLevel(tobbin::Color pColor, int) {
    StartRoutine(Reactivate(true));
    if (GameObject* world = worldContainer())
        world->setActive(true);
    if (MyWorld)
        MyWorld->setActive(true);
    // Switched on before mainFade() is called, since that goes through the main camera and
    // CameraMain may be the one it has to find.
    if (CameraMain)
        CameraMain->setActive(true);
    CameraFade* fade = mainFade();
    if (!fade) {
        tobbin::log::warnf("{}: the main camera has no CameraFade; showing the town without a fade",
                           gameObject().path());
        return;
    }
    fade->transColor = pColor;
    if (tobbin::Material* m = fade->overlayMaterial()) {
        m->setFloat("_Ttime", CameraFade::kClosed);
        m->setColor("_Color", pColor);
    }
    StartRoutine(Open());
}

tobbin::Routine EnableMainGame::Open() {
    if (CameraFade* fade = mainFade(); fade && fade->pTarget)
        fade->pTarget->setActive(true);
    co_await tobbin::WaitSeconds(0.5);
    if (CameraFade* fade = mainFade())
        fade->Outro();
    if (ScrollerG)
        ScrollerG->setActive(true);
    if (ScrollerD)
        ScrollerD->setActive(true);
}

tobbin::Routine EnableMainGame::Reactivate(bool waitForOverlay) {
    co_await tobbin::FixedStep();
    // Three rounds of one fixed step off and then on again, so touchTruc is left switched on at
    // the end.
    if (touchTruc)
        for (int i = 0; i < 3; ++i) {
            touchTruc->setActive(false);
            co_await tobbin::FixedStep();
            if (touchTruc)
                touchTruc->setActive(true);
        }
    if (!waitForOverlay)
        co_return;
    CameraFade* fade = mainFade();
    transition = fade ? fade->pTarget : tobbin::Ref<GameObject>();
    while (transition && overlayTime(transition.get()) > 0.01f)
        co_await tobbin::NextFrame();
}

void EnableMainGame::ForceTransitionActivation() {
    if (transition)
        transition->setActive(true);
}

void EnableMainGame::DisplayMainMenu() {
    StartRoutine(ToMainMenu());
}

tobbin::Routine EnableMainGame::ToMainMenu() {
    if (CameraFade* fade = mainFade()) {
        fade->Intro();
        // The callback holds a Ref instead of a bare this, so it does nothing if the component is
        // gone when the fade calls it.
        fade->callBack = [self = tobbin::Ref<EnableMainGame>(this)] {
            if (self)
                self->ForceTransitionActivation();
        };
        transition = fade->pTarget;
    }
    while (transition && overlayTime(transition.get()) > 0)
        co_await tobbin::NextFrame();
    if (ScrollerG)
        ScrollerG->setActive(false);
    if (ScrollerD)
        ScrollerD->setActive(false);
    co_await tobbin::WaitSeconds(2);
    if (GameObject* world = worldContainer())
        world->setActive(false);
    if (MyWorld)
        MyWorld->setActive(false);
    StartRoutine(Reactivate(false));
    if (CameraMain)
        CameraMain->setActive(false);
    if (MainUIRoot)
        MainUIRoot->setActive(true);
    // CameraMain is off by now, so this look-up can reach another camera, whose fade then opens
    // over the menu.
    if (CameraFade* fade = mainFade())
        fade->Outro();
}

} // namespace Quendle::Tobbinvale
