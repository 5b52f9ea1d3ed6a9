/*
 * Scrolls the panels and reuses them, so that three are enough for a long row. Awake measures a
 * panel and lines up the outer two against the middle one; ChangePosX then shifts all three and
 * moves a panel whose centre is more than three half-widths from the camera.
 */
#include "game/flow/background_movement.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(BackGroundMovement) {
    t.field("backGrounds", &BackGroundMovement::backGrounds);
    t.field("bgScaleX", &BackGroundMovement::bgScaleX);
    t.field("movementRatio", &BackGroundMovement::movementRatio);
    t.field("length", &BackGroundMovement::length);
    t.op("ChangePosX", &BackGroundMovement::ChangePosX);
}

bool BackGroundMovement::usable() const {
    if (backGrounds.size() != 3)
        return false;
    for (auto& panel : backGrounds)
        if (!panel)
            return false;
    return true;
}

void BackGroundMovement::Awake() {
    MonoSingletonBase::Awake();
    if (!usable()) {
        tobbin::log::warnf("{}: BackGroundMovement needs exactly three background panels",
                           gameObject().path());
        return;
    }
    const auto& first = backGrounds[0]->children();
    auto* sprite = first.empty() ? nullptr : first.front()->getComponent<tobbin::SpriteRenderer>();
    if (!sprite || !sprite->sprite) {
        tobbin::log::warnf("{}: the first child of the first background panel has no sprite",
                           gameObject().path());
        return;
    }
    // Taken at 100 pixels per unit: a sprite 1000 pixels wide with bgScaleX 2 gives 2 * 5 = 10,
    // for a panel 20 units wide.
    length = bgScaleX * (sprite->sprite->pixelWidth() * 0.5f / 100.0f);
    place(0, 1, -1);
    place(2, 1, +1);
}

void BackGroundMovement::place(int which, int target, int d) {
    const glm::vec3 at = backGrounds[static_cast<std::size_t>(target)]->transform().position();
    const float side = static_cast<float>(d);
    backGrounds[static_cast<std::size_t>(which)]->transform().setPosition(
        {at.x + side * 2 * length - side * 0.1f, at.y, at.z});
}

void BackGroundMovement::ChangePosX(float diff) {
    // With length 0 both limits below would fall on the camera itself, and panels would keep
    // jumping.
    if (!usable() || length <= 0)
        return;
    for (auto& panel : backGrounds)
        panel->transform().translate({-movementRatio * diff, 0, 0});
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    const float camX = camera->transform().position().x;
    for (int k = 0; k < 3; ++k) {
        // With length 10 and the camera at 0, panel 2 at 31 is past the limit of 30. The next
        // index, panel 0, is then the leftmost at -8.8, so panel 2 lands at -8.8 - 19.9 = -28.7.
        const float x = backGrounds[static_cast<std::size_t>(k)]->transform().position().x;
        if (x > camX + 3 * length)
            place(k, (k + 1) % 3, -1);
        else if (x < camX - 3 * length)
            place(k, (k + 2) % 3, +1);
    }
}

} // namespace Quendle::Tobbinvale
