/*
 * Keeps a list of stored things and derives their places from it. TriggerBack checks a thing,
 * makes it a child, stops its body and appends it; Release undoes the parenting and physics and
 * removes it. UpdateObjectPosition places the whole list afresh after each change, and once more a
 * fixed step after an offer or an enable. Entries can die while stored, so methods prune the list
 * before they count, index or dereference it.
 */
#include "game/town/rangement.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/object_attach.hpp"
#include "game/touch/character_tag.hpp"
#include "game/touch/order_me.hpp"

#include <algorithm>
#include <cmath>

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(Rangement) {
    t.field("isLarge", &Rangement::isLarge);
    t.field("isObjectAllow", &Rangement::isObjectAllow);
    t.field("isRack", &Rangement::isRack);
    t.field("numberOfObjects", &Rangement::numberOfObjects);
    t.field("isCharacterAllow", &Rangement::isCharacterAllow);
    t.field("turnLargeObjects", &Rangement::turnLargeObjects);
    t.field("dontComputeObjectPosition", &Rangement::dontComputeObjectPosition);
    t.field("characterInside", &Rangement::characterInside);
    t.field("objetsRanges", &Rangement::objetsRanges);
    t.field("rangeableCheck", &Rangement::rangeableCheck);
    t.field("coll2D", &Rangement::coll2D);
    t.field("dontMove", &Rangement::dontMove);
    t.op("UpdateObjectPosition", &Rangement::UpdateObjectPosition);
    t.op("ReleaseCharacter", &Rangement::ReleaseCharacter);
}

namespace {
bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Half the height of a thing's collider as it lies (a box turned a quarter lies on its long side).
float halfHeight(const tobbin::Collider2D& c) {
    const glm::vec3 s = c.transform().lossyScale();
    if (auto* box = dynamic_cast<const tobbin::BoxCollider2D*>(&c)) {
        // The sine blends from height to width: a box 2 high and 6 wide gives 1 upright and 3
        // after a quarter turn. TriggerBack sets just these two angles, where the blend is exact.
        const float turned = std::abs(std::sin(glm::radians(c.transform().eulerAngles().z)));
        const float h = box->size().y * std::abs(s.y), w = box->size().x * std::abs(s.x);
        return 0.5f * (h + (w - h) * turned);
    }
    if (auto* circle = dynamic_cast<const tobbin::CircleCollider2D*>(&c))
        return circle->radius() * std::max(std::abs(s.x), std::abs(s.y));
    return c.bounds().extents.y;
}
} // namespace

void Rangement::Awake() {
    // CheckContainable compares tags with this text, so it must be chosen before anything is
    // offered. Running Awake twice gives the same result, which lets StoreObjects call it early.
    rangeableCheck = isLarge ? "Rangeable" : "RangeableSmall";
    coll2D = getComponent<tobbin::BoxCollider2D>();
}

void Rangement::Prune() {
    std::erase_if(objetsRanges, [](const auto& r) { return !r; });
}

bool Rangement::Contains(const GameObject* obj) const {
    return obj && std::any_of(objetsRanges.begin(), objetsRanges.end(),
                              [&](const auto& r) { return r.get() == obj; });
}

bool Rangement::IsFridge() const {
    const GameObject* parent = gameObject().parent();
    return parent && parent->name() == "Frigo";
}

bool Rangement::CheckContainable(const GameObject* obj) {
    if (!obj)
        return false;
    // Destroyed things give their places back before the room left is measured.
    Prune();
    if (static_cast<int>(objetsRanges.size()) >= numberOfObjects)
        return false;
    const std::string& tag = obj->tag();
    // The match is on part of the tag: "RangeableSmall" contains "Rangeable", so large storage
    // takes both sizes, while small storage refuses a plain "Rangeable".
    if (isObjectAllow && has(tag, rangeableCheck))
        return true;
    return isCharacterAllow && !characterInside && IsCharacter(*obj);
}

bool Rangement::TriggerBack(GameObject* coll, bool isParentColl) {
    GameObject* thing = isParentColl ? coll : (coll ? coll->parent() : nullptr);
    if (!thing)
        return false;
    if (Contains(thing))
        return true; // its take-me trigger met the box again: stored once is enough
    const bool accepted = CheckContainable(thing);
    if (accepted) {
        thing->transform().setParent(&transform(), true);
        // The speed is cleared and the body made kinematic so that physics no longer moves the
        // thing away from its place.
        if (auto* body = thing->getComponent<tobbin::Rigidbody2D>()) {
            body->setVelocity({0, 0});
            body->setIsKinematic(true);
        }
        objetsRanges.emplace_back(thing);
        if (auto* collider = thing->getComponent<tobbin::Collider2D>())
            collider->setIsTrigger(true);
        if (auto* attach = thing->getComponent<ObjectAttach>())
            attach->Storage = this;
        // The turn must come before placing, because halfHeight reads the angle to rest the thing
        // on the bottom.
        const bool turn = turnLargeObjects && !has(thing->tag(), "Small");
        thing->transform().setEulerAngles({0, 0, turn ? 90.0f : 0.0f});
        UpdateObjectPosition();
        if (isCharacterAllow && !characterInside && IsCharacter(*thing))
            characterInside = true;
    }
    // This also runs after a refusal, and then settles the things already stored. An inactive
    // storage starts no routine; OnEnable queues the placing instead.
    if (gameObject().activeInHierarchy())
        StartRoutine(PlaceNextStep());
    return accepted;
}

tobbin::Routine Rangement::PlaceNextStep() {
    co_await tobbin::FixedStep();
    UpdateObjectPosition();
}

void Rangement::UpdateObjectPosition() {
    if (dontMove)
        return;
    Prune();
    glm::vec2 centre{transform().position()};
    glm::vec2 half{0.0f};
    if (coll2D) {
        const glm::vec3 s = transform().lossyScale();
        // The collider's offset is local, so it goes through the transform to give the centre of
        // the box in the world.
        centre = glm::vec2(transform().transformPoint(glm::vec3(coll2D->offset(), 0)));
        half = 0.5f * coll2D->size() * glm::vec2(std::abs(s.x), std::abs(s.y));
    }
    const float z = transform().position().z;
    const auto n = static_cast<float>(objetsRanges.size());
    const std::string sorting = tag() == "Rangement&Outside" ? "CharacterOutside" : "HouseFurniture";
    for (std::size_t i = 0; i < objetsRanges.size(); ++i) {
        GameObject& thing = *objetsRanges[i];
        glm::vec3 p{centre, z};
        if (auto* c = thing.getComponent<tobbin::Collider2D>()) {
            // Rests the collider on the bottom of the box: with the centre at 5, half the box 1
            // and half the thing 0.3, y is 4.3. A collider offset of 0.1 then lowers the thing
            // itself to 4.2.
            p.y = centre.y - half.y + halfHeight(*c);
            if (dynamic_cast<tobbin::BoxCollider2D*>(c) || dynamic_cast<tobbin::CircleCollider2D*>(c))
                p.y -= c->offset().y;
        }
        const auto fi = static_cast<float>(i);
        // Spacing depends on the current count, so adding or removing one thing shifts the others.
        // With half.x = 2 and three things the step is 1, giving offsets -1, 0 and 1 from the
        // centre.
        if (isRack)
            p.x += (1.5f * half.x / n) * fi - 0.5f * half.x;
        // Each later thing gets a smaller z, so neighbours never share a depth. With room for four
        // the steps are 0.25 and the last lies 1 below the storage's z; the max keeps a capacity
        // of 0 from dividing by zero.
        p.z = z - (fi + 1) / static_cast<float>(std::max(numberOfObjects, 1));
        thing.transform().setPosition(p);
        OrderMe::ReplaceRecurciveLayer(&thing.transform(), thing.layer(), gameObject().layer(), sorting);
        // Replaces the position worked out above, but the layers have still been applied.
        if (dontComputeObjectPosition)
            thing.transform().setLocalPosition({0, 0, -1});
    }
}

void Rangement::Release(GameObject* target) {
    if (!target)
        return;
    auto* attach = target->getComponent<ObjectAttach>();
    tobbin::Transform* parent =
        attach && attach->currentBlock ? &attach->currentBlock->transform() : transform().parent();
    target->transform().setParent(parent, true);
    // Every entry goes: a thing listed twice would be pulled back in at the next placing.
    std::erase_if(objetsRanges, [&](const auto& r) { return !r || r.get() == target; });
    UpdateObjectPosition();
    if (auto* collider = target->getComponent<tobbin::Collider2D>())
        collider->setIsTrigger(false);
    if (auto* body = target->getComponent<tobbin::Rigidbody2D>())
        body->setIsKinematic(false);
    if (isCharacterAllow && characterInside && IsCharacter(*target))
        characterInside = false;
    // The link is cleared only if it still points here, so a thing that another storage has
    // claimed keeps its new one.
    if (attach && attach->Storage.get() == this)
        attach->Storage = nullptr;
}

void Rangement::ReleaseCharacter() {
    Prune();
    for (auto& r : objetsRanges)
        if (IsCharacter(*r)) {
            // Release erases from the list being walked, so the loop must end right after it.
            Release(r.get());
            return;
        }
}

GameObject* Rangement::GetObject(int idObject) {
    // Pruning comes first, so an index counts living things only and may mean another thing once
    // an earlier one is destroyed.
    Prune();
    if (idObject < 0 || idObject >= static_cast<int>(objetsRanges.size()))
        return nullptr;
    return objetsRanges[static_cast<std::size_t>(idObject)].get();
}

void Rangement::OnEnable() {
    Prune();
    for (auto& r : objetsRanges)
        r->setActive(true);
    StartRoutine(PlaceNextStep());
}

// Hides the stored things without releasing them: list, parents and places remain for OnEnable to
// show again.
void Rangement::OnDisable() {
    Prune();
    for (auto& r : objetsRanges)
        r->setActive(false);
}

} // namespace Quendle::Tobbinvale
