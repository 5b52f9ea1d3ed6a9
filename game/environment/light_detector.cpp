/*
 * Keeps the list of loose things in a room and has the room's lamp paint them. Trigger contacts
 * feed AddObjectInRoom, which takes a thing from its former room, has it painted and lists it
 * here; Release drops it and paints it with daylight; Refresh repaints the list or one thing. The
 * lamp comes from changeLight, which searches for it whenever the reference is empty.
 */
#include "game/environment/light_detector.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/g_season.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(LightDetector) {
    t.field("_changeLight", &LightDetector::_changeLight);
    t.field("_tmpObjects", &LightDetector::_tmpObjects);
    t.op("AddObjectInRoom", &LightDetector::AddObjectInRoom);
    t.op("Release", &LightDetector::Release);
    t.op("Refresh", static_cast<void (LightDetector::*)()>(&LightDetector::Refresh));
}

void LightDetector::Start() {
    changeLight();
}

ChangeLight* LightDetector::changeLight() {
    if (!_changeLight)
        if (GameObject* parent = gameObject().parent())
            _changeLight = parent->getComponentInChildren<ChangeLight>(true);
    return _changeLight.get();
}

std::vector<tobbin::Ref<GameObject>>& LightDetector::TemporyObjects() {
    return _tmpObjects;
}

bool LightDetector::Contains(const GameObject* pGo) const {
    return std::any_of(_tmpObjects.begin(), _tmpObjects.end(), [&](const auto& r) { return r.get() == pGo; });
}

void LightDetector::OnTriggerStay2D(tobbin::Collider2D& other) {
    AddObjectInRoom(&other.gameObject());
}

void LightDetector::AddObjectInRoom(GameObject* pObj) {
    auto* attach = pObj ? pObj->getComponent<ObjectAttach>() : nullptr;
    // Contacts repeat while a thing stays in the trigger, so one refused for its owner or a drag
    // gets in on a later contact once that has ended. Contains keeps the list free of duplicates.
    if (!attach || Contains(pObj) || attach->Owner() || attach->IsDraging)
        return;
    ChangeLight* lamp = changeLight();
    if (!lamp) {
        tobbin::log::warnOnce("room:" + gameObject().path(), [&] {
            return "LightDetector on " + gameObject().path() +
                   " has no lamp (no ChangeLight beside it): things in it keep their block's light";
        });
        return;
    }
    // The old room lets go first: its Release paints daylight, which would cover this lamp's
    // colour if it ran after the paint below.
    if (LightDetector* other = attach->room.get(); other && other != this)
        other->Release(pObj);
    attach->SetRoom(this);
    lamp->ChangeColorWithLight(pObj);
    _tmpObjects.emplace_back(pObj);
}

void LightDetector::Release(GameObject* pGo) {
    // Empty references left by destroyed things go in the same pass.
    std::erase_if(_tmpObjects, [&](const auto& r) { return !r || r.get() == pGo; });
    ChangeLight::OnChange(pGo, GSeason::Instance().LightByDay);
}

// A room without a lamp holds nothing to repaint.
void LightDetector::Refresh() {
    if (ChangeLight* lamp = changeLight())
        lamp->ChangeColorWithLight(_tmpObjects);
}

void LightDetector::Refresh(GameObject* pGo) {
    if (ChangeLight* lamp = changeLight())
        lamp->ChangeColorWithLight(pGo);
}

} // namespace Quendle::Tobbinvale
