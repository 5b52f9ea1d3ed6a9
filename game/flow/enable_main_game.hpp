#pragma once
// Shows the town when "Scene1" starts: the world and its camera come on behind the closed overlay, which
// opens half a second later; DisplayMainMenu goes the other way, to an in-scene menu.

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"

namespace Quendle::Tobbinvale {

class CameraFade;

class EnableMainGame : public tobbin::Component {
    TOBBIN_TYPE(EnableMainGame, tobbin::Component)

    tobbin::Ref<tobbin::GameObject> CameraMain;
    // The town's root; its grandparent is the world container.
    tobbin::Ref<tobbin::GameObject> MyWorld;
    tobbin::Ref<tobbin::GameObject> MainUIRoot;
    // Toggled a few times at start (may be empty).
    tobbin::Ref<tobbin::GameObject> touchTruc;
    tobbin::Ref<tobbin::GameObject> ScrollerD;
    tobbin::Ref<tobbin::GameObject> ScrollerG;
    // The overlay currently watched.
    tobbin::Ref<tobbin::GameObject> transition;

    void Awake() override;
    void Start() override;

    // Shows the town behind an opening overlay of that colour (pack is not used).
    void DisplayLevel(tobbin::Color pColor, int pack);
    void DisplayMainMenu();
    void ForceTransitionActivation();

private:
    tobbin::Routine Reactivate(bool waitForOverlay);
    tobbin::Routine Open();
    tobbin::Routine ToMainMenu();
    tobbin::GameObject* worldContainer() const;
    static CameraFade* mainFade();
    static float overlayTime(tobbin::GameObject* overlay);
};

} // namespace Quendle::Tobbinvale
