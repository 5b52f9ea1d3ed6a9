#pragma once
// The record shared by the town and the workshop scenes: which workshop is loaded, the cameras, the colour of
// the last transition to the town, the values passed between the two, and the town's scroller.

#include "engine/core/color.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/value.hpp"

#include <array>
#include <vector>

namespace Quendle::Tobbinvale {

class Scroller2;

class MiniGameData {
public:
    // The record of the running engine, made fresh for each engine started in the process.
    static MiniGameData& Instance();

    // The overlay colours of the transitions (alpha 1).
    static const std::array<tobbin::Color, 5> TransitionColors;
    // One of TransitionColors, drawn uniformly from the engine's random source.
    static tobbin::Color GetTransitionColor();

    tobbin::GameObject* GetChallengeCamera() const { return pChallengeCam.get(); }

    tobbin::Ref<tobbin::GameObject> pMainCam;
    tobbin::Ref<tobbin::GameObject> pChallengeCam;
    tobbin::Ref<tobbin::GameObject> pChallengeRoot;
    tobbin::Ref<tobbin::GameObject> pReturnNotif;
    tobbin::Ref<tobbin::GameObject> myUI;
    // All zero until one is drawn.
    tobbin::Color transitionColor{0, 0, 0, 0};
    bool alreadyLoad = false;
    bool transitioning = false;
    // Whole numbers or scene objects.
    std::vector<tobbin::Value> pDatas;
    float StartTrasitionTimer = 0;
    // Set by the town's scroller whenever it is enabled.
    tobbin::Ref<Scroller2> pScroller;

private:
    MiniGameData() = default;
};

} // namespace Quendle::Tobbinvale
