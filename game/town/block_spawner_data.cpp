/*
 * Keeps a street block's enabled state and tells the layout where its edges are. Enabling and
 * disabling reach only the listed scenery, not the block's object as a whole.
 */
#include "game/town/block_spawner_data.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(BlockSpawnerData) {
    t.field("LeftRef", &BlockSpawnerData::LeftRef);
    t.field("RightRef", &BlockSpawnerData::RightRef);
    t.field("id", &BlockSpawnerData::id);
    t.field("_isEnable", &BlockSpawnerData::_isEnable);
    t.field("GameObjectsIfBlockDisable", &BlockSpawnerData::GameObjectsIfBlockDisable);
    t.op("SetEnable", &BlockSpawnerData::SetEnable);
}

void BlockSpawnerData::SetEnable(bool value) {
    // _isEnable starts false, so SetEnable(false) on a fresh block leaves its scenery as it was
    // set up.
    if (value == _isEnable)
        return;
    _isEnable = value;
    for (auto& g : GameObjectsIfBlockDisable)
        if (g)
            g->setActive(value);
}

float BlockSpawnerData::leftEdge() const {
    // Without a marker the block's own x stands in for the edge.
    return LeftRef ? LeftRef->transform().position().x : transform().position().x;
}

float BlockSpawnerData::rightEdge() const {
    return RightRef ? RightRef->transform().position().x : transform().position().x;
}

} // namespace Quendle::Tobbinvale
