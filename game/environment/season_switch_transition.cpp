/*
 * Advances the season and covers the change with a picture of the old one. PrepareTransition
 * starts CaptureAndAdvance, which captures the screen, changes the season and sets currentTime to
 * 0; Update then moves currentTime up to kEnd and hides the quad. currentTime alone tells whether
 * a wipe is running.
 */
#include "game/environment/season_switch_transition.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "game/environment/g_season.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(SeasonSwitchTransition) {
    t.field("currentTime", &SeasonSwitchTransition::currentTime);
    t.field("speed", &SeasonSwitchTransition::speed);
    t.field("nw_speed", &SeasonSwitchTransition::nw_speed);
    t.op("PrepareTransition", &SeasonSwitchTransition::PrepareTransition);
}

// Gives nullptr unless the material has the wipe effect, so a renderer that draws something else
// is not driven as the quad.
tobbin::Renderer* SeasonSwitchTransition::quad() const {
    auto* r = getComponent<tobbin::Renderer>();
    return r && r->sharedMaterial() && r->sharedMaterial()->effect == tobbin::MaterialEffect::Wipe ? r
                                                                                                   : nullptr;
}

void SeasonSwitchTransition::show(bool on) {
    if (tobbin::Renderer* r = quad())
        r->setEnabled(on);
}

void SeasonSwitchTransition::Start() {
    tobbin::Renderer* r = quad();
    if (!r) {
        tobbin::log::warnf("SeasonSwitchTransition on {} needs a renderer with the wipe material; the season "
                           "changes without a wipe",
                           gameObject().path());
        // Whatever else it draws would cover the town.
        if (auto* other = getComponent<tobbin::Renderer>())
            other->setEnabled(false);
        return;
    }
    r->material()->setFloat("_Ttime", kEnd);
    show(Wiping());
    // A square as wide as the view, its bottom edge on the bottom of the view (the screenshot's place).
    if (tobbin::Camera* cam = tobbin::Camera::main()) {
        // For a unit quad under the camera, orthographicSize 5 and aspect 1.6 give w = 16 and y =
        // 3: the quad reaches from 3 - 8 = -5, the bottom of the view, up to 11.
        const float a = cam->orthographicSize;
        const float w = 2 * a * cam->aspect();
        const glm::vec3 p = transform().localPosition();
        transform().setLocalPosition({0, (w - 2 * a) / 2, p.z});
        transform().setLocalScale({w, w, 0.1f});
    }
}

void SeasonSwitchTransition::PrepareTransition() {
    if (isActiveAndEnabled()) {
        StartRoutine(CaptureAndAdvance());
        return;
    }
    tobbin::log::warnf("SeasonSwitchTransition on {} is not active; the season changes without a wipe",
                       gameObject().path());
    // No routine runs on an inactive object, so the season is advanced directly, wrapping from 3
    // to 0.
    GSeason& s = GSeason::Instance();
    s.SetCurrentSeason(static_cast<ESeason>((static_cast<int>(s.CurrentSeason()) + 1) % 4));
}

tobbin::Routine SeasonSwitchTransition::CaptureAndAdvance() {
    co_await tobbin::EndOfFrame{};
    // Dropping the old picture first lets the test below tell that this capture failed.
    m_Texture.reset();
    const int w = tobbin::Screen::width();
    if (auto* render = tobbin::Engine::current().system<tobbin::RenderSystem>(); render && quad())
        m_Texture = render->captureScreen(w, w);
    // Follows the capture, so the picture holds the old season.
    GSeason& s = GSeason::Instance();
    s.SetCurrentSeason(static_cast<ESeason>((static_cast<int>(s.CurrentSeason()) + 1) % 4));
    if (!m_Texture)
        co_return; // nothing to wipe away: the new season shows at once
    quad()->material()->setTexture("_MainTex", m_Texture);
    currentTime = 0;
    nw_speed = speed > 0 ? speed : kDefaultSpeed;
    quad()->material()->setFloat("_Ttime", currentTime);
    show(true);
}

void SeasonSwitchTransition::Update() {
    if (!Wiping())
        return;
    const float dt = tobbin::Engine::current().time().deltaTime;
    currentTime += nw_speed * dt;
    // With speed 0.5 and frames of 0.1 seconds, the first step is 0.05 and nw_speed rises to 0.5 +
    // 0.25 * 0.1 * 3 = 0.575. A speed of 0 would stay 0, hence the default in CaptureAndAdvance.
    nw_speed += nw_speed * nw_speed * dt * 3;
    if (tobbin::Renderer* r = quad())
        r->material()->setFloat("_Ttime", currentTime);
    if (!Wiping())
        show(false);
}

} // namespace Quendle::Tobbinvale
