#include "game/flow/camera_go_to_house.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "game/flow/background_movement.hpp"
#include "game/flow/camera_pan.hpp"
#include "game/town/block_manager.hpp"
#include "game/town/block_spawner_data.hpp"
#include "shared/core/managed_environment.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CameraGoToHouse) {
    t.field("blocManager", &CameraGoToHouse::blocManager);
    t.field("CamFx", &CameraGoToHouse::CamFx);
    t.op("DefineTarget", &CameraGoToHouse::DefineTarget);
}

BlockSpawnerData* CameraGoToHouse::find(const std::string& name) const {
    if (!blocManager || name.empty())
        return nullptr;
    for (const auto& block : blocManager->mInstancesSpawner)
        if (block && block->gameObject().name().find(name) != std::string::npos)
            return block.get();
    return nullptr;
}

float CameraGoToHouse::nearestPlace(const BlockSpawnerData& target) const {
    const auto& ring = blocManager->mInstancesSpawner;
    const int n = static_cast<int>(ring.size());
    const float cameraX = transform().position().x;
    auto x = [](const BlockSpawnerData& b) { return b.transform().position().x; };
    auto block = [&](int i) -> const BlockSpawnerData& {
        return *ring[static_cast<std::size_t>(BlockManager::looping(i, n))];
    };
    // The laid-out block under the camera (or the nearest one) is where the ring is walked from.
    int from = -1;
    float best = 0;
    for (int i = 0; i < n; ++i) {
        const BlockSpawnerData& b = block(i);
        if (!b.isEnable())
            continue;
        const float d = b.leftEdge() <= cameraX && cameraX <= b.rightEdge() ? 0 : std::abs(x(b) - cameraX);
        if (from < 0 || d < best) {
            from = i;
            best = d;
        }
    }
    if (from < 0 || &target == &block(from))
        return x(target);
    // Walk both ways, joining edge to edge as the street does, and keep the nearer place.
    // From a block's x to its edge on the side of `dir` (+1 right, -1 left).
    auto half = [&](const BlockSpawnerData& b, int dir) {
        return dir > 0 ? b.rightEdge() - x(b) : x(b) - b.leftEdge();
    };
    auto walk = [&](int dir) {
        float at = x(block(from));
        for (int step = 1; step < n; ++step) {
            const BlockSpawnerData& prev = block(from + dir * (step - 1));
            const BlockSpawnerData& next = block(from + dir * step);
            at += static_cast<float>(dir) * (half(prev, dir) + half(next, -dir));
            if (&next == &target)
                break;
        }
        return at;
    };
    const float right = walk(1), left = walk(-1);
    return std::abs(right - cameraX) <= std::abs(left - cameraX) ? right : left;
}

void CameraGoToHouse::DefineTarget(const std::string& blocTarget) {
    BlockSpawnerData* block = find(blocTarget);
    if (!block) {
        tobbin::log::warnf("{}: no street block's name contains \"{}\"; the camera stays",
                           gameObject().path(), blocTarget);
        return;
    }
    if (!blocManager->ready()) {
        tobbin::log::info(gameObject().path() + ": the street is still being built; no trip yet");
        return;
    }
    destination_ = nearestPlace(*block);
    t_ = 0;
    if (!CamFx)
        return;
    if (CamFx->transform().childCount() > 0) {
        const float yaw = transform().position().x - *destination_ < 0 ? 90.0f : -90.0f;
        CamFx->transform().child(0)->setLocalEulerAngles({0, yaw, 0});
    }
    // Switched off and on again, so an effect still showing from a previous trip starts over.
    CamFx->setActive(false);
    CamFx->setActive(true);
}

void CameraGoToHouse::moveCameraBy(float dx) {
    // In steps of at most a unit, each laid out at once, so that the street covers the view even in the
    // fastest frames of the trip (several units). The parallax row is looked up without creating one: a
    // town without one has nothing to move.
    auto* panels = Tools::ManagedEnvironment::Instance().get<BackGroundMovement>();
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(dx))));
    for (int i = 0; i < steps; ++i)
        panTownCamera(transform(), dx / static_cast<float>(steps), panels, blocManager.get(), true);
}

void CameraGoToHouse::Update() {
    if (!destination_)
        return;
    if (t_ > 1) {
        destination_.reset();
        if (blocManager)
            blocManager->UpdateBlocks(false);
        return;
    }
    t_ += tobbin::Time::get().deltaTime;
    const float x = transform().position().x;
    moveCameraBy((*destination_ - x) * std::min(t_, 1.0f));
}

} // namespace Quendle::Tobbinvale
