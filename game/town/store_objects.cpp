/*
 * Stocks a storage once, at creation, by cloning templates into it through the same
 * Rangement::TriggerBack that takes dropped things. Random draws go first and the forced list
 * after, so both compete for the same capacity in that order. Each clone is also registered with
 * the street block and the lit room when there are any.
 */
#include "game/town/store_objects.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/light_detector.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/town/rangement.hpp"

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(StoreObjects) {
    t.field("ObjectsForcedStore", &StoreObjects::ObjectsForcedStore);
    t.field("ObjectsRandomelyStored", &StoreObjects::ObjectsRandomelyStored);
    t.field("pRangement", &StoreObjects::pRangement);
    t.field("pNightByBlocks", &StoreObjects::pNightByBlocks);
    t.field("currentRoom", &StoreObjects::currentRoom);
}

void StoreObjects::Awake() {
    pRangement = getComponent<Rangement>();
    pNightByBlocks = gameObject().getComponentInParent<NightByBlocks>(true);
    if (pRangement) {
        pRangement->Awake(); // its tag check must be chosen before the first thing comes in
        if (!ObjectsRandomelyStored.empty()) {
            auto& random = tobbin::Random::get();
            const auto l = ObjectsRandomelyStored.size();
            const int count = random.uniformInt(0, static_cast<int>(l));
            for (int i = 0; i < count; ++i)
                Create(ObjectsRandomelyStored[random.index(l)].get());
        }
        for (auto& templ : ObjectsForcedStore)
            Create(templ.get());
    } else {
        tobbin::log::warn("StoreObjects on " + gameObject().name() + " has no storage beside it");
    }
    tobbin::Destroy(this);
}

void StoreObjects::Create(const tobbin::GameObject* templ) {
    if (!templ)
        return;
    // The template is tested before cloning, so a refusal leaves no stray object behind, only a
    // log entry.
    if (!pRangement->CheckContainable(templ)) {
        tobbin::log::error("Error : " + gameObject().name() + " cannot contain object " + templ->toString());
        return;
    }
    tobbin::GameObject* clone = tobbin::Instantiate(*templ, &transform());
    if (pNightByBlocks)
        pNightByBlocks->AddObject(clone);
    else // a storage outside the street (the sandbox, a template on its own): nothing to register with
        tobbin::log::info(gameObject().name() + " is filled outside a street block");
    // The clone is the thing itself, not a trigger below it, hence true.
    pRangement->TriggerBack(clone, true);
    const std::string& name = clone->name();
    // Cuts the last seven characters: a name of ten keeps its first three, and one shorter than
    // seven stays whole.
    if (name.size() >= 7)
        clone->setName(name.substr(0, name.size() - 7));
    // The first placing measured the clone at its old scale; the placing queued for the next fixed
    // step, if the storage is active, uses this one.
    clone->transform().setLocalScale(glm::vec3(1));
    if (LightDetector* room = currentRoom.get()) {
        room->AddObjectInRoom(clone);
        // Storage lit from inside (a fridge) keeps daylight with what it holds.
        ChangeLight* lamp = room->changeLight();
        // The clone is already a child here, so passing the storage includes it.
        if (lamp && lamp->AlwaysLit(gameObject()))
            ChangeLight::OnChange(&gameObject(), GSeason::Instance().LightByDay);
    }
}

} // namespace Quendle::Tobbinvale
