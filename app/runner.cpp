#include "app/runner.hpp"

#include "engine/core/dump.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tobbin::app {
namespace fs = std::filesystem;

namespace {

// The data folder: --data-dir, $TOBBIN_DATA, or the nearest "data/project.json" above the executable or the
// working directory.
fs::path findDataDir(const Options& o, const char* argv0) {
    if (!o.dataDir.empty())
        return o.dataDir;
    if (const char* env = std::getenv("TOBBIN_DATA"))
        return env;
    std::error_code ec;
    for (fs::path start : {fs::weakly_canonical(fs::path(argv0), ec).parent_path(), fs::current_path(ec)})
        for (fs::path p = start; !p.empty(); p = p.parent_path()) {
            if (fs::exists(p / "data" / "project.json", ec))
                return p / "data";
            if (p == p.parent_path())
                break;
        }
    return "data";
}

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

bool writeDump(Engine& engine, const std::string& path) {
    std::ofstream out(path);
    if (!out) {
        log::errorf("Cannot write the dump to {}", path);
        return false;
    }
    out << dumpEngine(engine).dump(2) << "\n";
    return true;
}

} // namespace

int run(const Options& o, const char* argv0) {
    if (!o.log.empty())
        log::addFileSink(o.log);
    if (o.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    EngineConfig cfg;
    cfg.dataDir = findDataDir(o, argv0);
    cfg.headless = o.headless;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.inputFile = o.input;
    Engine engine(cfg);

    std::string scene = o.scene;
    if (scene.empty() && !engine.project().buildList().empty())
        scene = engine.project().buildList().front().name;
    if (scene.empty()) {
        log::error("No scene to start: the build list of data/project.json is empty");
        return 1;
    }
    if (!engine.scenes().loadScene(scene))
        return 1;

    int exitCode = 0;
    if (o.headless) {
        std::vector<double> frameMs;
        frameMs.reserve(static_cast<std::size_t>(std::max(0, o.frames)));
        for (int i = 0; i < o.frames && !engine.quitRequested(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            engine.step(1.0 / 60.0);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        if (o.bench)
            std::printf("frames: %zu  frame ms p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", frameMs.size(),
                        percentile(frameMs, 0.5), percentile(frameMs, 0.9), percentile(frameMs, 0.99),
                        percentile(frameMs, 1.0));
    } else {
        log::setConsole(true);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Window* window = SDL_CreateWindow("Tobbinvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              o.width, o.height, SDL_WINDOW_RESIZABLE);
        if (!window)
            log::errorf("Cannot open a window: {}", SDL_GetError());
        auto last = std::chrono::steady_clock::now();
        while (window && !engine.quitRequested()) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev))
                if (ev.type == SDL_QUIT)
                    engine.requestQuit();
            auto now = std::chrono::steady_clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine.step(std::min(dt, 0.1));
            SDL_Delay(1);
        }
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
    if (!o.dump.empty() && !writeDump(engine, o.dump))
        exitCode = 1;
    return exitCode;
}

} // namespace tobbin::app
