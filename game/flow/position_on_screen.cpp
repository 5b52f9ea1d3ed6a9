#include "game/flow/position_on_screen.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(PositionOnScreen) {
    t.field("posScreen", &PositionOnScreen::posScreen);
    t.field("alignHorizonal", &PositionOnScreen::alignHorizonal);
    t.field("alignVertical", &PositionOnScreen::alignVertical);
    t.field("AdjusteSize", &PositionOnScreen::AdjusteSize);
    t.field("isLock", &PositionOnScreen::isLock);
    t.op("Adapt", &PositionOnScreen::Adapt);
}

void PositionOnScreen::OnEnable() {
    isLock = false;
    StopAllRoutines();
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
        tr.setLocalScale({height * camera->aspect() * AdjusteSize / 100, height, 1});
        size = {tr.localScale().x, tr.localScale().y};
    } else if (getComponent<tobbin::Renderer>()) {
        size = {tr.localScale().x, tr.localScale().y};
    }
    const glm::vec3 anchor = camera->viewportToWorldPoint(posScreen);
    const float h = alignHorizonal == Halign::LEFT ? 1.0f : alignHorizonal == Halign::CENTER ? 0.0f : -1.0f;
    const float v = alignVertical == Valign::TOP ? -1.0f : alignVertical == Valign::CENTER ? 0.0f : 1.0f;
    tr.setPosition({anchor.x + h * size.x / 2, anchor.y + v * size.y / 2, tr.position().z});
}

} // namespace Quendle::Tobbinvale
