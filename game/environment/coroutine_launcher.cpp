/*
 * Blends the main camera's background between two sky colours in a per-frame routine, or sets the
 * target at once when no routine can run. CSwitchColorSkyBox makes that choice, and SkyCamera
 * keeps it and Start away from a workshop's camera.
 */
#include "game/environment/coroutine_launcher.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "game/environment/g_season.hpp"
#include "game/touch/depth.hpp"
#include "game/workshops/mini_game_data.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CoroutineLauncher) {}

namespace {
float distance2(const tobbin::Color& a, const tobbin::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}
} // namespace

void CoroutineLauncher::Awake() {
    GSeason::Instance().pReserve = this;
}

void CoroutineLauncher::Start() {
    if (tobbin::Camera* cam = SkyCamera())
        cam->backgroundColor = GSeason::Instance().SkyColor();
}

tobbin::Camera* CoroutineLauncher::SkyCamera() {
    tobbin::Camera* cam = CameraExt::main();
    if (!cam)
        return nullptr;
    const tobbin::GameObject* workshop = MiniGameData::Instance().GetChallengeCamera();
    return workshop && workshop == &cam->gameObject() ? nullptr : cam;
}

void CoroutineLauncher::CSwitchColorSkyBox(const tobbin::Color& from, const tobbin::Color& to) {
    // 1e-10 is a squared distance, so colours within 0.00001 count as equal. With no main camera
    // at all the code goes on, as the routine can wait for one.
    if (tobbin::Camera* cam = CameraExt::main())
        if (distance2(cam->backgroundColor, to) < 1e-10f || !SkyCamera())
            return;
    if (isActiveAndEnabled())
        StartRoutine(Fade(from, to));
    else if (tobbin::Camera* cam = SkyCamera())
        cam->backgroundColor = to; // a fade host that cannot run routines still leaves the right sky
}

tobbin::Routine CoroutineLauncher::Fade(tobbin::Color from, tobbin::Color to) {
    float t = 0;
    while (t < kHold) {
        co_await tobbin::EndOfFrame{};
        tobbin::Camera* cam = CameraExt::main();
        // The fade time stands still while there is no main camera, so the blend resumes where it
        // stopped.
        if (!cam)
            continue;
        t += tobbin::Engine::current().time().deltaTime;
        // At 0.25 s the mix is half and half; from 0.5 s until the end at 1 s the target is
        // written again each frame, which holds it.
        cam->backgroundColor = t >= kBlend ? to : tobbin::Color::lerp(from, to, t / kBlend);
    }
}

} // namespace Quendle::Tobbinvale
