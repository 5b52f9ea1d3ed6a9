#pragma once
// A share of one frame for work spread over several frames (spread scene loading, start-up cloning). A
// windowed run measures it in wall-clock time; a headless run counts the objects created instead, so that
// it reaches the same state at the same frame on an idle or a busy machine, in every build.

#include <chrono>
#include <cstdint>

namespace tobbin {

class FrameBudget {
public:
    // The share: `seconds` of wall-clock time in a window, `objects` created in a headless run.
    FrameBudget(double shareSeconds, std::uint64_t shareObjects)
        : seconds(shareSeconds), objects(shareObjects) {
        restart();
    }

    // Starts measuring the share anew (at the start of the work of a frame).
    void restart();
    // Whether the work since the last restart has used the share up.
    bool exhausted() const;

    double seconds;
    std::uint64_t objects;

private:
    bool headless_ = true;
    std::chrono::steady_clock::time_point startTime_;
    std::uint64_t startObjects_ = 0;
};

} // namespace tobbin
