/*
 * On every physics step, compares each free body of its own scene with the main camera's view and
 * puts those outside the allowed area back above it, at rest.
 */
#include "game/sandbox/keep_in_view.hpp"

#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(KeepInView) {
    t.field("margin", &KeepInView::margin, {0, 1000});
    t.field("dropHeight", &KeepInView::dropHeight, {0, 1000});
    t.field("ceiling", &KeepInView::ceiling, {0, 1000});
}

void KeepInView::FixedUpdate() {
    tobbin::Camera* camera = tobbin::Camera::main();
    if (!camera)
        return;
    const glm::vec3 c = camera->transform().position();
    // The orthographic size is half the view's height: a size of 5 and an aspect of 1.6 give a
    // view 10 high and 16 wide.
    const float halfH = camera->orthographicSize, halfW = halfH * camera->aspect();
    const float left = c.x - halfW, right = c.x + halfW, bottom = c.y - halfH, top = c.y + halfH;
    for (tobbin::Rigidbody2D* body : tobbin::FindObjectsOfType<tobbin::Rigidbody2D>()) {
        // Held things (not simulated) and scenery (not dynamic) are left alone.
        if (body->gameObject().scene() != gameObject().scene() || !body->simulated() ||
            body->bodyType() != tobbin::RigidbodyType2D::Dynamic)
            continue;
        tobbin::Transform& t = body->transform();
        const glm::vec3 p = t.position();
        // Comparisons with NaN are false, so a body with a broken x or y fails this test and is
        // brought back too.
        if (p.x >= left - margin && p.x <= right + margin && p.y >= bottom - margin && p.y <= top + ceiling)
            continue; // in view, or not far above it and falling back
        const float x = std::isfinite(p.x) ? std::clamp(p.x, left + 1, right - 1) : c.x;
        // dropHeight should not exceed ceiling, or the body would count as out again on the next
        // step and hang there.
        t.setPosition({x, top + dropHeight, std::isfinite(p.z) ? p.z : 0.0f});
        // Without this the body would keep the speed that took it out of view.
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
    }
}

} // namespace Quendle::Tobbinvale
