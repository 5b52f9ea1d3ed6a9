#pragma once
// Bins. The rubbish bin is a storage that swallows throwable things and counts them: every three it shows
// one state fuller, and when full it takes nothing until it is reset. The food bin swallows food dropped
// into it. A throwable thing can be made again on its spot; a JetableSource does it when tapped.

#include "game/touch/touchable_bases.hpp"
#include "game/town/rangement.hpp"

#include <glm/vec3.hpp>
#include <vector>

namespace tobbin {
class Animator;
}

namespace Quendle::Tobbinvale {

class PlayAudioTouch;

class GarbageManager : public Rangement {
    TOBBIN_TYPE(GarbageManager, Rangement)

    int nbObjectsRequiereToTrigger = 3;
    int nbState = 5;
    // Things counted in the current state.
    int nbObjects = 0;
    int currentState = 0;
    tobbin::Ref<tobbin::Animator> pAnim;
    tobbin::Ref<PlayAudioTouch> pAudioTouch;

    void Start() override;
    bool TriggerBack(tobbin::GameObject* coll, bool isParentColl) override;
    // Empty again (for scene events: the full bin's animation ends with it).
    void ResetState();
};

class Jeter : public tobbin::Component {
    TOBBIN_TYPE(Jeter, tobbin::Component)
    void OnTriggerStay2D(tobbin::Collider2D& other) override;
};

class Jetable : public tobbin::Component {
    TOBBIN_TYPE(Jetable, tobbin::Component)
    tobbin::Ref<tobbin::GameObject> Spot;
    glm::vec3 initPos{0.0f};

    void Awake() override;
    // Makes a copy of it, named as it is, at its spot (or where it was created), turned as it is now.
    void RepopOnSpot();
    tobbin::GameObject* MakeCopy();

private:
    bool awake_ = false;
};

// A tap makes a new copy of the kept original (usually switched off, so it never ends in a bin) on its spot,
// while fewer than maxCopies of those it made are still about.
class JetableSource : public ITouchableMono {
    TOBBIN_TYPE(JetableSource, ITouchableMono)
    tobbin::Ref<Jetable> original;
    int maxCopies = 4;

    void OnPress(PointerData& data) override;

private:
    std::vector<tobbin::Ref<tobbin::GameObject>> made_;
};

} // namespace Quendle::Tobbinvale
