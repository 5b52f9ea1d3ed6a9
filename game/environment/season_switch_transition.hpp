#pragma once
// The wipe that moves the town to the next season: at the end of a frame the screen is captured onto a
// square quad in front of the camera, the season advances behind it, and the picture is wiped away with
// an accelerating speed. The quad's object stays active; the quad is shown and hidden through its
// renderer. A wipe that cannot be shown (no renderer, no capture) still advances the season.

#include "engine/core/reflection.hpp"

#include <memory>

namespace tobbin {
class Texture;
class Renderer;
} // namespace tobbin

namespace Quendle::Tobbinvale {

class SeasonSwitchTransition : public tobbin::Component {
    TOBBIN_TYPE(SeasonSwitchTransition, tobbin::Component)

    // The wipe runs from 0 to kEnd; at kEnd (or beyond) it is idle.
    static constexpr float kEnd = 2.0f;
    // Used when speed is not above 0 (a wipe that would never end).
    static constexpr float kDefaultSpeed = 0.5f;

    float currentTime = kEnd;
    float speed = kDefaultSpeed;
    float nw_speed = 0;
    std::shared_ptr<tobbin::Texture> m_Texture;

    bool Wiping() const { return currentTime < kEnd; }

    void Start() override;
    void Update() override;
    // Captures the screen at the end of this frame and starts the wipe into the next season.
    void PrepareTransition();

private:
    tobbin::Routine CaptureAndAdvance();
    tobbin::Renderer* quad() const;
    void show(bool on);
};

} // namespace Quendle::Tobbinvale
