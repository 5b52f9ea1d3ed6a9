#pragma once
// Gathers the input of each frame from SDL's events and from a scripted timeline (EngineConfig::inputFile).
// In a window the mouse also acts as finger 0, so desktop play works like touch.

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_timeline.hpp"
#include "engine/platform/sdl.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

union SDL_Event;

namespace tobbin {

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    static InputSystem* instance();

    void gatherInput() override;

    InputState& state() { return state_; }
    void setTimeline(InputTimeline timeline) { timeline_ = std::move(timeline); }
    // Why the configured timeline was rejected (empty when it was accepted or none was given).
    const std::string& timelineError() const { return timelineError_; }

    // The mouse's left button also reports finger 0 (on in windowed runs).
    bool mouseAsTouch;
    // Sees every SDL event first; returning true keeps it from the game (developer overlay).
    std::function<bool(const SDL_Event&)> eventHook;

    // The finger the mouse acts as.
    static constexpr int kMouseFinger = 0;

private:
    void pollSdl();
    void handle(const SDL_Event& e);
    glm::vec2 windowToScreen(float x, float y) const;
    int fingerFor(std::int64_t sdlFinger, bool create);

    Engine& engine_;
    platform::SdlSubsystems sdl_;
    InputState state_;
    std::optional<InputTimeline> timeline_;
    std::string timelineError_;
    std::map<std::int64_t, int> fingers_; // SDL finger → our id (the lowest free)
};

} // namespace tobbin
