#include "engine/platform/sdl.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>

namespace tobbin::platform {

SdlSubsystems::SdlSubsystems(std::uint32_t flags, bool headless) : flags_(flags) {
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Touch and mouse stay apart: the input layer decides whether a mouse acts as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    ok_ = SDL_InitSubSystem(flags) == 0;
    if (!ok_)
        log::errorf("Cannot start SDL: {}", SDL_GetError());
}

SdlSubsystems::~SdlSubsystems() {
    if (ok_)
        SDL_QuitSubSystem(flags_);
}

} // namespace tobbin::platform
