#pragma once
// Storage furniture: a box (the box collider on the same object) that takes what the child drops into it.
// A stored thing becomes a child of the storage, stops falling, lines up on the bottom of the box and takes
// the storage's layers until the child picks it out again. Large storage takes things tagged "Rangeable",
// small storage only "RangeableSmall"; some take one character too.

#include "engine/core/reflection.hpp"

#include <vector>

namespace tobbin {
class BoxCollider2D;
}

namespace Quendle::Tobbinvale {

class Rangement : public tobbin::Component {
    TOBBIN_TYPE(Rangement, tobbin::Component)

    bool isLarge = false;
    bool isObjectAllow = true;
    // Things are spread side by side instead of centred.
    bool isRack = false;
    // Capacity; a stored character counts too.
    int numberOfObjects = 1;
    bool isCharacterAllow = false;
    // Things whose tag lacks "Small" lie on their side.
    bool turnLargeObjects = false;
    // After placing, each thing sits at (0, 0, -1) in the storage.
    bool dontComputeObjectPosition = false;
    bool characterInside = false;
    // Stored things in storing order.
    std::vector<tobbin::Ref<tobbin::GameObject>> objetsRanges;
    // "Rangeable" or "RangeableSmall", from isLarge.
    std::string rangeableCheck;
    tobbin::Ref<tobbin::BoxCollider2D> coll2D;
    // Stored things are never re-placed.
    bool dontMove = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Whether the thing fits now (room left, and its tag fits or it is the one character allowed).
    bool CheckContainable(const tobbin::GameObject* obj);
    // Stores coll's parent (coll itself with isParentColl); false when it does not fit. A thing already
    // stored here answers true and is not stored twice.
    virtual bool TriggerBack(tobbin::GameObject* coll, bool isParentColl);
    // Gives the thing back to its block (else to the storage's parent): solid and falling again.
    virtual void Release(tobbin::GameObject* target);
    void ReleaseCharacter();
    // The stored thing at that index, or none.
    tobbin::GameObject* GetObject(int idObject);
    void UpdateObjectPosition();
    bool Contains(const tobbin::GameObject* obj) const;
    // Whether this storage is a fridge: its parent object is named "Frigo".
    bool IsFridge() const;

protected:
    // Drops the entries of things destroyed meanwhile.
    void Prune();
    tobbin::Routine PlaceNextStep();
};

} // namespace Quendle::Tobbinvale
