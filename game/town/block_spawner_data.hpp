#pragma once
// The root component of every street block: its edge markers, its ring index and the heavy scenery that is
// switched off while the block is outside the camera's window.

#include "engine/core/reflection.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class BlockSpawnerData : public tobbin::Component {
    TOBBIN_TYPE(BlockSpawnerData, tobbin::Component)

    // Markers whose world x is the block's left and right edge.
    tobbin::Ref<tobbin::GameObject> LeftRef;
    tobbin::Ref<tobbin::GameObject> RightRef;
    int id = 0;
    bool _isEnable = false;
    // Children that are active only while the block is enabled (empty entries are skipped).
    std::vector<tobbin::Ref<tobbin::GameObject>> GameObjectsIfBlockDisable;

    bool isEnable() const { return _isEnable; }
    void SetEnable(bool value);

    float leftEdge() const;
    float rightEdge() const;
};

} // namespace Quendle::Tobbinvale
