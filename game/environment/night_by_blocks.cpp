#include "game/environment/night_by_blocks.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/g_season.hpp"
#include "game/town/block_manager.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(NightByBlocks) {
    t.field("OutsideObjects", &NightByBlocks::OutsideObjects);
    t.field("TmpOutsideObjects", &NightByBlocks::TmpOutsideObjects);
    t.field("playerOutsideLayerID", &NightByBlocks::playerOutsideLayerID);
    t.op("Refresh", &NightByBlocks::Refresh);
    t.op("AddObject", &NightByBlocks::AddObject);
    t.op("AddObjectStatic", &NightByBlocks::AddObjectStatic);
    t.op("RemoveObject", &NightByBlocks::RemoveObject);
}

namespace {
bool held(const ObjectAttach* attach) {
    return attach && attach->Owner();
}
} // namespace

void NightByBlocks::Start() {
    playerOutsideLayerID = tobbin::Engine::current().project().nameToLayer("CharacterOutside");
    GSeason::Instance().ReferenceNewBlock(this);
    SwitchColor(kDay);
}

void NightByBlocks::SwitchColor(const tobbin::Color& pColorTarget) {
    for (auto& o : OutsideObjects)
        SwitchColor(o.get(), pColorTarget, false, false);
    for (auto& o : TmpOutsideObjects)
        SwitchColor(o.get(), pColorTarget, false, false);
}

void NightByBlocks::SwitchColor(GameObject* pRoot, const tobbin::Color& pColorTarget, bool bfChar,
                                bool complexObject) {
    if (!pRoot || pRoot->tag() == "LighterThanNight")
        return;
    if (pRoot->tag() == "DiplayDuringNight") {
        pRoot->setActive(false); // shown only at night
        return;
    }
    // The unlit colours of characters and held things (bfChar) belong to the night; by day every thing
    // takes the colour given.
    if (auto* r = pRoot->getComponent<tobbin::Renderer>()) {
        // A renderer without a material is untinted already; white needs no material of its own.
        if (r->sharedMaterial() || pColorTarget != kDay)
            r->material()->setColor("_Color", pColorTarget);
    }
    for (GameObject* c : pRoot->children())
        SwitchColor(c, pColorTarget, bfChar, complexObject);
}

bool NightByBlocks::Contains(const GameObject* pGO) const {
    return std::any_of(TmpOutsideObjects.begin(), TmpOutsideObjects.end(),
                       [&](const auto& r) { return r.get() == pGO; });
}

void NightByBlocks::AddObject(GameObject* pGO) {
    if (!pGO || Contains(pGO))
        return;
    auto* attach = pGO->getComponent<ObjectAttach>();
    if (!attach) {
        OutsideObjects.emplace_back(pGO);
        std::erase_if(OutsideObjects, [](const auto& r) { return !r; });
    } else {
        TmpOutsideObjects.emplace_back(pGO);
        if (!attach->Owner() && attach->currentBlock.get() != this) {
            if (attach->currentBlock)
                attach->currentBlock->RemoveObject(pGO);
            attach->currentBlock = this;
        }
    }
    if (!attach || !attach->IsDraging)
        SwitchColor(pGO, kDay, false, false);
    // Seated and stored things stay where they are (a stored thing keeps its place in the storage).
    if (!attach || (!attach->pFurniture && !attach->Storage))
        pGO->transform().setParent(&transform(), true);
}

void NightByBlocks::AddObjectStatic(GameObject* pGO) {
    OutsideObjects.emplace_back(pGO);
    SwitchColor(pGO, kDay, false, false);
}

void NightByBlocks::Refresh(GameObject* pGO) {
    SwitchColor(pGO, kDay, false, false);
}

void NightByBlocks::RemoveObject(GameObject* pGO) {
    std::erase_if(TmpOutsideObjects, [&](const auto& r) { return !r || r.get() == pGO; });
}

void NightByBlocks::OnTriggerEnter2D(tobbin::Collider2D& other) {
    // Trigger colliders are parts of something else (take-me triggers, a character's own trigger): the
    // thing itself registers through its solid collider.
    if (other.isTrigger())
        return;
    GameObject& go = other.gameObject();
    const std::string& tag = go.tag();
    if (tag == "Grass" || tag == "Food" || tag == "Furniture" || go.name() == "Heart" ||
        go.name() == "Follow")
        return;
    if (held(go.getComponent<ObjectAttach>()))
        return;
    AddObject(&go);
}

void NightByBlocks::OnTriggerExit2D(tobbin::Collider2D& other) {
    if (!other.isTrigger() && Contains(&other.gameObject()))
        HandOver(other.gameObject());
}

void NightByBlocks::HandOver(GameObject& go) {
    auto* attach = go.getComponent<ObjectAttach>();
    auto* data = getComponent<BlockSpawnerData>();
    if (!attach || held(attach) || attach->pFurniture || !data)
        return;
    const float x = go.transform().position().x;
    if (x > data->leftEdge() && x < data->rightEdge())
        return;
    auto* manager = tobbin::FindObjectOfType<BlockManager>();
    if (!manager || manager->mInstances.empty())
        return;
    // A thing that was moved far at once (a whistled character, a repop) goes to the block it stands in;
    // only one that walked or fell over an edge goes to the neighbour.
    for (std::size_t i = 0; i < manager->mInstances.size(); ++i) {
        BlockSpawnerData* other =
            i < manager->mInstancesSpawner.size() ? manager->mInstancesSpawner[i].get() : nullptr;
        GameObject* clone = manager->mInstances[i].get();
        if (other && clone && other != data && x > other->leftEdge() && x < other->rightEdge())
            if (auto* there = clone->getComponent<NightByBlocks>()) {
                there->AddObject(&go);
                return;
            }
    }
    const int count = static_cast<int>(manager->mInstances.size());
    const int side = x >= transform().position().x ? 1 : -1;
    GameObject* next =
        manager->mInstances[static_cast<std::size_t>(BlockManager::looping(data->id + side, count))].get();
    auto* nextBlock = next ? next->getComponent<NightByBlocks>() : nullptr;
    if (!nextBlock)
        return;
    nextBlock->AddObject(&go);
    if (auto* nextData = next->getComponent<BlockSpawnerData>()) {
        const float l = nextData->leftEdge(), r = nextData->rightEdge();
        if (!(x > l && x < r)) {
            glm::vec3 p = go.transform().position();
            go.transform().setPosition({side > 0 ? l : r, p.y, p.z});
        }
    }
}

} // namespace Quendle::Tobbinvale
