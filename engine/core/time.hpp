#pragma once
// Frame time of the running engine.

#include <cstdint>

namespace tobbin {

struct Time {
    float deltaTime = 0; // game time of this frame (scaled); the fixed delta inside fixed steps
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f; // cap of game time per frame fed to the fixed-step accumulator
    double time = 0;                      // game time at the start of this frame (or of the fixed step)
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // The running engine's time.
    static Time& get();
};

} // namespace tobbin
