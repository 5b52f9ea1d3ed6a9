/*
 * Works out a size for the object, then places it so that the chosen edge meets a viewport point
 * of the main camera. Adapt() does all of this; OnEnable runs it once and starts Follow(), which
 * repeats it at the end of a frame when the camera has moved. The scale saved in Awake is the base
 * for scaleLike, so repeated calls don't compound the shrinking.
 */
#include "game/flow/position_on_screen.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(PositionOnScreen) {
    t.field("posScreen", &PositionOnScreen::posScreen);
    t.field("alignHorizonal", &PositionOnScreen::alignHorizonal);
    t.field("alignVertical", &PositionOnScreen::alignVertical);
    t.field("AdjusteSize", &PositionOnScreen::AdjusteSize);
    t.field("isLock", &PositionOnScreen::isLock);
    t.field("scaleLike", &PositionOnScreen::scaleLike);
    t.field("reach", &PositionOnScreen::reach);
    t.op("Adapt", &PositionOnScreen::Adapt);
}

namespace {
// How much smaller than the height alone asks for the canvas draws on this screen: the world keeps its
// height, so this is how much a thing of the world must shrink to keep its size against the canvas. A
// disabled scaler leaves its canvas unscaled.
float narrowing(const tobbin::CanvasScaler& scaler) {
    const glm::vec2 screen(static_cast<float>(tobbin::Screen::width()),
                           static_cast<float>(tobbin::Screen::height()));
    if (!scaler.enabled() || !(screen.y > 0) || !(scaler.referenceResolution.y > 0))
        return 1;
    const float byHeight = screen.y / scaler.referenceResolution.y;
    const float scale = scaler.scaleFor(screen);
    // With a screen 1000 high and a reference height of 500, byHeight is 2: a canvas scale of 1.5
    // gives 0.75, and one of 2 or more gives 1, so nothing is enlarged.
    return scale > 0 && scale < byHeight ? scale / byHeight : 1.0f;
}
} // namespace

void PositionOnScreen::Awake() {
    sceneScale_ = transform().localScale();
}

void PositionOnScreen::OnEnable() {
    isLock = false;
    StopAllRoutines();
    // Makes Follow() adapt once more on its first round, unless the camera stands exactly at the
    // origin.
    seenCamera_ = glm::vec3(0.0f);
    Adapt();
    isLock = true;
    StartRoutine(Follow());
}

tobbin::Routine PositionOnScreen::Follow() {
    while (isLock) {
        co_await tobbin::EndOfFrame();
        tobbin::Camera* camera = tobbin::Camera::main();
        if (!isLock || !camera)
            continue;
        const glm::vec3 at = camera->transform().position();
        if (at != seenCamera_) {
            seenCamera_ = at;
            Adapt();
        }
    }
}

void PositionOnScreen::Adapt() {
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    glm::vec2 size(0.0f);
    tobbin::Transform& tr = transform();
    if (getComponent<tobbin::Collider2D>()) {
        const float height = 2 * camera->orthographicSize;
        // With an orthographicSize of 5, an aspect of 1.6 and AdjusteSize 10, the object becomes
        // 10 high and 1.6 wide.
        tr.setLocalScale({height * camera->aspect() * AdjusteSize / 100, height, 1});
        size = {tr.localScale().x, tr.localScale().y};
    } else {
        if (scaleLike) {
            const glm::vec3 scale = sceneScale_ * narrowing(*scaleLike);
            if (tr.localScale() != scale)
                tr.setLocalScale(scale);
        }
        if (getComponent<tobbin::Renderer>())
            size = {tr.localScale().x, tr.localScale().y};
    }
    const glm::vec3 anchor = camera->viewportToWorldPoint(posScreen);
    // The sign moves the centre away from the anchor: with the anchor at x 3 and a width of 2,
    // LEFT gives 4 and RIGHT gives 2.
    const float h = alignHorizonal == Halign::LEFT ? 1.0f : alignHorizonal == Halign::CENTER ? 0.0f : -1.0f;
    const float v = alignVertical == Valign::TOP ? -1.0f : alignVertical == Valign::CENTER ? 0.0f : 1.0f;
    glm::vec3 at(anchor.x + h * size.x / 2, anchor.y + v * size.y / 2, tr.position().z);
    if (reach > 0) {
        const float left = camera->viewportToWorldPoint({0, posScreen.y, posScreen.z}).x + reach;
        const float right = camera->viewportToWorldPoint({1, posScreen.y, posScreen.z}).x - reach;
        // When the content is wider than the view the limits cross, which std::clamp does not
        // allow, so the object is centred: a view from -4 to 4 with reach 5 gives 1 and -1, hence
        // 0.
        at.x = left < right ? std::clamp(at.x, left, right) : (left + right) / 2;
    }
    tr.setPosition(at);
}

} // namespace Quendle::Tobbinvale
