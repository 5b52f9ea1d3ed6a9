#include "fuzz/support.hpp"

#include "engine/core/log.hpp"

#include <fstream>
#include <unistd.h>

namespace tobbin::fuzz {

// Never destroyed: the process ends when fuzzing does, and tearing the engine down after the statics it
// uses are gone would only report the order of exit-time destructors.
Engine& engine() {
    static Engine* e = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TOBBIN_AUDIO", "none", 1);
        log::setConsole(false);
        EngineConfig cfg;
        cfg.dataDir = TOBBIN_FUZZ_DATA_DIR;
        cfg.headless = true;
        cfg.width = 320;
        cfg.height = 180;
        return new Engine(cfg);
    }();
    return *e;
}

std::filesystem::path scratchFile(const std::string& name, std::string_view bytes) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tobbin_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return dir / name;
}

} // namespace tobbin::fuzz
