#pragma once
// The host of the sky fades, on an object of the town that stays active. It makes itself the season
// record's fade host when created, and paints the sky of the season and time of day when the town starts.

#include "engine/core/color.hpp"
#include "engine/core/reflection.hpp"

namespace tobbin {
class Camera;
}

namespace Quendle::Tobbinvale {

class CoroutineLauncher : public tobbin::Component {
    TOBBIN_TYPE(CoroutineLauncher, tobbin::Component)

    // The sky arrives at the new colour after this time and is held there until kHold.
    static constexpr float kBlend = 0.5f;
    static constexpr float kHold = 1.0f;

    void Awake() override;
    void Start() override;

    // Fades the main camera's background from one colour to another over kBlend seconds (nothing when it
    // shows the target already or when the workshop's camera is the main one).
    void CSwitchColorSkyBox(const tobbin::Color& from, const tobbin::Color& to);

    // The camera whose background is the sky: the main camera unless it is the workshop's.
    static tobbin::Camera* SkyCamera();

private:
    tobbin::Routine Fade(tobbin::Color from, tobbin::Color to);
};

} // namespace Quendle::Tobbinvale
