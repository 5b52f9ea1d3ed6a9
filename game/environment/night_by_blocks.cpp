#include "game/environment/night_by_blocks.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_paint.hpp"
#include "game/town/block_manager.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(NightByBlocks) {
    t.field("OutsideObjects", &NightByBlocks::OutsideObjects);
    t.field("TmpOutsideObjects", &NightByBlocks::TmpOutsideObjects);
    t.field("playerOutsideLayerID", &NightByBlocks::playerOutsideLayerID);
    t.field("pLights", &NightByBlocks::pLights);
    t.op("Refresh", &NightByBlocks::Refresh);
    t.op("AddObject", &NightByBlocks::AddObject);
    t.op("AddObjectStatic", &NightByBlocks::AddObjectStatic);
    t.op("RemoveObject", &NightByBlocks::RemoveObject);
}

namespace {
bool held(const ObjectAttach* attach) {
    return attach && attach->Owner();
}

// The colour of a thing that picks its own among the street's unlit colours (a character, or a loose thing
// or one a character holds, by its attach) or, for any other, the colour of the thing above it.
tobbin::Color unlitColour(const GameObject& g, const ObjectAttach* attach, int characterLayer,
                          const tobbin::Color& inherited) {
    const GSeason& season = GSeason::Instance();
    if (g.layer() == characterLayer)
        return season.characterWithoutLight;
    if (attach)
        return attach->Owner() ? season.characterWithoutLight : season.objectWithoutLight;
    return inherited;
}

// bfChar: characters and loose things below go take the street's unlit colours instead of c.
void paintBlockTree(GameObject* go, const tobbin::Color& c, bool bfChar, int characterLayer, bool night) {
    if (!bfChar) {
        paintTree(go, c, night, TintCache::blocks());
        return;
    }
    paintTree(go, c, night, TintCache::blocks(), [&](const GameObject& g, const tobbin::Color& inherited) {
        return unlitColour(g, registeredComponent<ObjectAttach>(g), characterLayer, inherited);
    });
}

int characterOutsideLayer() {
    return tobbin::Engine::current().project().nameToLayer("CharacterOutside");
}

} // namespace

void NightByBlocks::Start() {
    playerOutsideLayerID = characterOutsideLayer();
    GSeason& season = GSeason::Instance();
    season.ReferenceNewBlock(this);
    for (ChangeLight* lamp : gameObject().getComponentsInChildren<ChangeLight>(true))
        pLights.emplace_back(lamp);
    SwitchColor(season.StreetLight());
    // A block that starts at night has every lamp on.
    for (auto& lamp : pLights) {
        if (season.IsNight())
            lamp->TurnLightOn();
        else
            lamp->TurnLightOff();
    }
}

void NightByBlocks::SwitchLights() {
    std::erase_if(pLights, [](const auto& l) { return !l; });
    const bool night = GSeason::Instance().IsNight();
    for (auto& lamp : pLights) {
        if (!night)
            lamp->TurnLightOff();
        else if (tobbin::Random::get().uniform(0, 10) < 7)
            lamp->TurnLightOn();
        else
            lamp->ForceLightOff();
        // A lamp that stays as it was does not fade: its room's things, just painted for the street, take
        // its light again.
        if (!lamp->Fading())
            lamp->PaintRoomThings();
    }
}

void NightByBlocks::SwitchColor(const tobbin::Color& pColorTarget) {
    const bool night = GSeason::Instance().IsNight();
    const int layer = playerOutsideLayerID;
    if (layer != listedLayer_) { // the movable list's points depend on it
        movableList_.invalidate();
        listedLayer_ = layer;
    }
    // Destroyed things (eaten, binned) leave the lists here.
    fixedList_.pruneAndRefresh(OutsideObjects);
    fixedList_.paint(pColorTarget, night, TintCache::blocks());
    movableList_.pruneAndRefresh(TmpOutsideObjects, true,
                                 [&](const GameObject& g, bool) -> std::optional<const tobbin::Component*> {
                                     if (g.layer() == layer)
                                         return nullptr;
                                     if (auto* attach = registeredComponent<ObjectAttach>(g))
                                         return attach;
                                     return std::nullopt;
                                 });
    if (!night) {
        movableList_.paint(pColorTarget, night, TintCache::blocks());
        return;
    }
    movableList_.paint(pColorTarget, night, TintCache::blocks(),
                       [&](const PaintList::Point& p, const tobbin::Color& inherited) {
                           return unlitColour(*p.thing, static_cast<const ObjectAttach*>(p.by), layer,
                                              inherited);
                       });
}

void NightByBlocks::SwitchColor(GameObject* pRoot, const tobbin::Color& pColorTarget, bool bfChar,
                                bool /*complexObject*/) {
    paintBlockTree(pRoot, pColorTarget, bfChar, bfChar ? characterOutsideLayer() : -1,
                   GSeason::Instance().IsNight());
}

void NightByBlocks::Paint(GameObject* pGO, const tobbin::Color& c, bool bfChar) {
    if (playerOutsideLayerID < 0) // registered before the block started
        playerOutsideLayerID = characterOutsideLayer();
    paintBlockTree(pGO, c, bfChar, playerOutsideLayerID, GSeason::Instance().IsNight());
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
        // Listed once: a block whose scenery is enabled again registers the same things again.
        std::erase_if(OutsideObjects, [&](const auto& r) { return !r || r.get() == pGO; });
        OutsideObjects.emplace_back(pGO);
    } else {
        TmpOutsideObjects.emplace_back(pGO);
        if (!attach->Owner() && attach->currentBlock.get() != this) {
            if (attach->currentBlock)
                attach->currentBlock->RemoveObject(pGO);
            attach->currentBlock = this;
        }
    }
    if (!attach || !attach->IsDraging) {
        if (GSeason::Instance().IsNight())
            Paint(pGO, GSeason::Instance().objectWithoutLight, true);
        else
            Paint(pGO, kDay, false);
    }
    // Seated and stored things stay where they are (a stored thing keeps its place in the storage).
    if (!attach || (!attach->pFurniture && !attach->Storage))
        pGO->transform().setParent(&transform(), true);
}

void NightByBlocks::AddObjectStatic(GameObject* pGO) {
    if (std::none_of(OutsideObjects.begin(), OutsideObjects.end(),
                     [&](const auto& r) { return r.get() == pGO; }))
        OutsideObjects.emplace_back(pGO);
    Paint(pGO, kDay, GSeason::Instance().IsNight());
}

void NightByBlocks::Refresh(GameObject* pGO) {
    Paint(pGO, kDay, GSeason::Instance().IsNight());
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
