#pragma once
// A scripted input timeline (tests and headless runs):
//   {"events": [{"t": 0.5, "finger": 0, "phase": "began", "wx": 1.2, "wy": -0.4},
//               {"t": 0.6, "finger": 0, "phase": "moved", "x": 500, "y": 300},
//               {"t": 0.7, "finger": 0, "phase": "ended"},
//               {"t": 1.0, "mouse": 0, "phase": "began", "x": 10, "y": 10},
//               {"t": 2.0, "key": "escape"}]}
// t: seconds of game time, not decreasing. x/y: screen pixels, origin bottom left; wx/wy: world
// coordinates, placed through the main camera when the event happens. Fingers: began, moved,
// stationary, ended, cancelled; mouse buttons 0–2: began, moved, ended; keys: a press and release, or
// "phase": "began" / "ended" to hold. A finger between its events is stationary.

#include "engine/input/input.hpp"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tobbin {

struct InputEvent {
    enum class Source { Finger, Mouse, Key };
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled, Tap };
    double t = 0;
    Source source = Source::Finger;
    int id = 0; // finger id, mouse button or key code
    Phase phase = Phase::Began;
    bool hasPosition = false;
    bool world = false; // position in world units
    glm::vec2 position{0.0f};
};

class InputTimeline {
public:
    // Checks every event; on a fault returns nothing and sets error to a message naming the event.
    static std::optional<InputTimeline> parse(const nlohmann::json& j, std::string& error);
    static std::optional<InputTimeline> load(const std::filesystem::path& file, std::string& error);

    // Feeds the events due by game time `now` into the state.
    void apply(double now, InputState& state);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

} // namespace tobbin
