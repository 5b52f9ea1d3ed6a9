#pragma once
// Bins. The rubbish bin is a storage that swallows throwable things and counts them: every three it shows
// one state fuller, and when full it takes nothing until it is reset. The food bin swallows food dropped
// into it.

#include "game/town/rangement.hpp"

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

} // namespace Quendle::Tobbinvale
