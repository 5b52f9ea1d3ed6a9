#pragma once
// Fills the storage beside it when it is created: a random draw from one list (possibly nothing, possibly
// the same thing several times), then every thing of another list. Then it removes itself.

#include "engine/core/reflection.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class LightDetector;
class NightByBlocks;
class Rangement;

class StoreObjects : public tobbin::Component {
    TOBBIN_TYPE(StoreObjects, tobbin::Component)

    // Templates always stored, in order.
    std::vector<tobbin::Ref<tobbin::GameObject>> ObjectsForcedStore;
    // Templates to draw from.
    std::vector<tobbin::Ref<tobbin::GameObject>> ObjectsRandomelyStored;
    tobbin::Ref<Rangement> pRangement;
    tobbin::Ref<NightByBlocks> pNightByBlocks;
    // The lit room the storage stands in, if any: the stored things are the room's too.
    tobbin::Ref<LightDetector> currentRoom;

    void Awake() override;

private:
    void Create(const tobbin::GameObject* templ);
};

} // namespace Quendle::Tobbinvale
