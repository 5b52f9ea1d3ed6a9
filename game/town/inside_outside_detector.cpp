/*
 * Moves things between the outside and inside layers as they enter and leave its trigger. Entering
 * works only while HouseOpen is set and may pass from a part to the thing that owns it; leaving
 * ignores HouseOpen and takes the object as it comes. Both end by having ZOrder order the thing
 * again. They compare against static layer numbers, so Resolve runs first in each trigger handler.
 */
#include "game/town/inside_outside_detector.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/object_attach.hpp"
#include "game/touch/depth.hpp"
#include "game/touch/order_me.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

int inside_outsideDetector::charInside = -1, inside_outsideDetector::charOutside = -1,
    inside_outsideDetector::objInside = -1, inside_outsideDetector::objOutside = -1,
    inside_outsideDetector::defaultOutside = -1, inside_outsideDetector::defaultInside = -1,
    inside_outsideDetector::carLayer = -1;

TOBBIN_REGISTER(inside_outsideDetector) {
    t.field("HouseOpen", &inside_outsideDetector::HouseOpen);
}

void inside_outsideDetector::Resolve() {
    // On first use rather than at start: a clone's first contacts arrive before its Start. An engine
    // started on other settings looks the numbers up again.
    static std::uint64_t resolvedFor = 0;
    // charInside stands for all seven numbers, since they are looked up together.
    if (!tobbin::Engine::changedSince(resolvedFor) && charInside != -1)
        return;
    const auto& project = tobbin::Engine::current().project();
    charInside = project.nameToLayer("CharacterInside");
    charOutside = project.nameToLayer("CharacterOutside");
    objInside = project.nameToLayer("ObjetsInside");
    objOutside = project.nameToLayer("ObjectOutside");
    defaultOutside = project.nameToLayer("DefaultOutside");
    defaultInside = project.nameToLayer("DefaultInside");
    carLayer = project.nameToLayer("Car");
}

void inside_outsideDetector::OnTriggerEnter2D(tobbin::Collider2D& other) {
    Resolve();
    GoInside(&other.gameObject());
}

void inside_outsideDetector::GoInside(GameObject* pObj) {
    if (!HouseOpen)
        return;
    // A plain part (on the outside default layer) takes the thing it belongs to inside.
    while (pObj && pObj->layer() == defaultOutside)
        pObj = pObj->parent();
    // A part on DefaultOutside below a character on CharacterOutside has led to the character by
    // now. A chain of plain objects up to the root ends in null, and nothing moves.
    if (!pObj)
        return;
    const int layer = pObj->layer();
    // Things already on an inside layer stop here, so a repeated contact does not change them
    // again.
    if (layer != charOutside && layer != objOutside)
        return;
    auto* attach = pObj->getComponent<ObjectAttach>();
    if (!attach)
        return;
    const bool character = layer == charOutside;
    // A dragged thing changes its layer like the others but is sorted with DragnDrop while it is
    // held.
    const char* sorting = attach->IsDraging ? "DragnDrop" : character ? "CharacterInside" : "ObjetsInside";
    OrderMe::ReplaceRecurciveLayer(&pObj->transform(), layer, character ? charInside : objInside, sorting);
    ZOrder::Instance().OrderOnZ(pObj);
}

void inside_outsideDetector::OnTriggerExit2D(tobbin::Collider2D& other) {
    Resolve();
    GoOutside(other.gameObject());
}

void inside_outsideDetector::GoOutside(GameObject& obj) {
    const int layer = obj.layer();
    if (layer == carLayer)
        return;
    auto* attach = obj.getComponent<ObjectAttach>();
    // Having an owner counts as being in hand here, while GoInside looks at dragging alone.
    const bool inHand = attach && (attach->IsDraging || attach->Owner());
    if (layer == charInside) {
        OrderMe::ReplaceRecurciveLayer(&obj.transform(), charInside, charOutside,
                                       inHand ? "DragnDrop" : "CharacterOutside");
        if (attach)
            attach->RoomRelease(false);
    } else if (layer == objInside) {
        OrderMe::ReplaceRecurciveLayer(&obj.transform(), objInside, objOutside,
                                       inHand ? "DragnDrop" : "ObjectOutside");
        if (attach)
            attach->RoomRelease(true);
    } else if (layer == defaultInside)
        OrderMe::ReplaceRecurciveLayer(&obj.transform(), defaultInside, defaultOutside);
    // Reached for objects on every layer but the car's, even when none of the cases above changed
    // anything.
    ZOrder::Instance().OrderOnZ(&obj);
}

} // namespace Quendle::Tobbinvale
