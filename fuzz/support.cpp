#include "fuzz/support.hpp"

#include "engine/core/log.hpp"

#include <cstdlib>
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

namespace {
// This process's scratch folder, removed when it exits (a crash leaves it, with the input, behind).
const std::filesystem::path* scratch = nullptr;
} // namespace

std::filesystem::path scratchFile(const std::string& name, std::string_view bytes) {
    if (!scratch) {
        scratch = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("tobbin_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*scratch);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*scratch, ec);
        });
    }
    std::ofstream(*scratch / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return *scratch / name;
}

} // namespace tobbin::fuzz
