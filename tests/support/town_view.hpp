#pragma once
// Checks on the real town's street as the main camera sees it.

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "game/town/block_manager.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace Quendle::testing {

// The enabled blocks of the "Scroller" object's street cover the main camera's view without a gap, and
// none stands on another.
inline void expectStreetCoversTheView() {
    auto* blocks = tobbin::GameObject::find("Scroller")->getComponent<Tobbinvale::BlockManager>();
    tobbin::Camera* camera = tobbin::Camera::main();
    const float cameraX = camera->transform().position().x;
    std::vector<std::pair<float, float>> spans;
    for (auto& s : blocks->mInstancesSpawner)
        if (s->isEnable())
            spans.push_back({s->leftEdge(), s->rightEdge()});
    std::sort(spans.begin(), spans.end());
    const float half = camera->orthographicSize * camera->aspect();
    float reached = cameraX - half;
    ASSERT_FALSE(spans.empty());
    EXPECT_LE(spans.front().first, reached) << "camera at " << cameraX;
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first, spans[i - 1].second - 1e-3f) << "blocks overlap, camera at " << cameraX;
    for (auto& [left, right] : spans)
        if (left <= reached + 1e-3f)
            reached = std::max(reached, right);
    EXPECT_GE(reached, cameraX + half) << "gap in the street, camera at " << cameraX;
}

} // namespace Quendle::testing
