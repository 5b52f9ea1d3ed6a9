#pragma once
// Shared use of SDL's subsystems: each user holds one of these for as long as it needs the subsystems.

#include <cstdint>

namespace tobbin::platform {

class SdlSubsystems {
public:
    // flags: SDL_INIT_* bits. Headless users get the dummy video driver unless one was chosen already.
    SdlSubsystems(std::uint32_t flags, bool headless);
    ~SdlSubsystems();
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;
    bool ok() const { return ok_; }

private:
    std::uint32_t flags_;
    bool ok_ = false;
};

} // namespace tobbin::platform
