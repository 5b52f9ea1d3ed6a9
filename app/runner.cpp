#include "app/runner.hpp"

#include "app/dev_overlay.hpp"
#include "app/path_checks.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/dump.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/files.hpp"
#include "engine/render/render_system.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spdlog/fmt/fmt.h>
#include <string_view>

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

// When the process started, as near as the program can tell: when its static objects are made, after the
// dynamic loader has mapped the libraries.
const auto g_started = std::chrono::steady_clock::now();

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Writes an output the user named (what names it in the error).
bool writeJson(const std::string& path, const nlohmann::json& json, std::string_view what) {
    try {
        files::writeOutput(path, json.dump(2) + "\n");
    } catch (const std::system_error& e) {
        log::errorf("Cannot write the {}: {}", what, e.what());
        return false;
    }
    return true;
}

// SIGTERM and SIGINT end the run after the current frame (outputs are still written); a second one ends
// the process at once.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) {
    if (g_stopSignal) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

void catchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SDL would turn them into a quit event nobody may read
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
}

void printBench(const std::vector<FrameTimings>& t, const std::vector<double>& frame, double firstFrameAt) {
    auto column = [&](const char* name, auto pick) {
        std::vector<double> v;
        v.reserve(t.size());
        for (auto& f : t)
            v.push_back(pick(f));
        std::printf("%-8s ms  p50 %8.3f  p90 %8.3f  p99 %8.3f  max %8.3f\n", name, percentile(v, 0.5),
                    percentile(v, 0.9), percentile(v, 0.99), percentile(v, 1.0));
    };
    std::printf("frames: %zu\n", t.size());
    if (!t.empty())
        std::printf("start    ms  first frame drawn %.1f after the process started\n", firstFrameAt);
    column("update", [](const FrameTimings& f) { return f.update; });
    column("physics", [](const FrameTimings& f) { return f.physics; });
    column("render", [](const FrameTimings& f) { return f.render; });
    std::printf("%-8s ms  p50 %8.3f  p90 %8.3f  p99 %8.3f  max %8.3f\n", "frame", percentile(frame, 0.5),
                percentile(frame, 0.9), percentile(frame, 0.99), percentile(frame, 1.0));
    // The frames that went over a 60 Hz budget, by number (the first one includes the scene's load).
    std::string slow;
    int count = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (frame[i] > 1000.0 / 60.0 && ++count <= 12)
            slow += fmt::format(" {}:{:.1f} (u{:.0f} p{:.0f} r{:.0f})", i + 1, frame[i], t[i].update,
                                t[i].physics, t[i].render);
    std::printf("over 16.7 ms: %d frame(s)%s%s\n", count, slow.c_str(), count > 12 ? " …" : "");
}

// The display's refresh period, for pacing a window whose renderer does not wait for it.
double displayPeriod(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}

// A --strict run ends at the first warning or error: true (after printing it) when one was logged.
bool strictStop(const Options& o) {
    if (!o.strict)
        return false;
    auto fault = log::firstFault();
    if (fault)
        std::fprintf(stderr, "tobbinvale: --strict: ended by: %s\n", fault->c_str());
    return fault.has_value();
}
constexpr int kStrictExit = 3;

void runWindowed(Engine& engine, RenderSystem& rs, const Options& o) {
    DevOverlay overlay(engine, rs);
    const double period = displayPeriod(rs.window());
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitRequested() && !g_stopSignal && !(o.strict && log::firstFault())) {
        auto start = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(start - last).count();
        last = start;
        engine.step(std::min(dt, 0.1));
        // With vsync the present waits for the display; otherwise wait out the rest of the period.
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (spent < period)
            SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
    }
}

} // namespace

int run(const Options& o, const char* argv0) {
    if (std::string error = checkPaths(o); !error.empty()) {
        std::fprintf(stderr, "tobbinvale: %s\n", error.c_str());
        return 2;
    }
    catchStopSignals();
    if (!o.log.empty())
        log::addFileSink(o.log);
    if (o.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        log::setConsole(true);
    }
    EngineConfig cfg;
    cfg.dataDir = findDataDir(o, argv0);
    cfg.headless = o.headless;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.inputFile = o.input;
    cfg.seed = o.seed;
    cfg.clockStart = o.clock;
    Engine engine(cfg);
    if (!o.types.empty())
        return writeJson(o.types, describeTypes(), "type reference") ? 0 : 1;
    if (!o.headless)
        log::infof("Random seed {} (--seed {} repeats this run's draws)", *engine.config().seed,
                   *engine.config().seed);
    // A rejected timeline has been reported by the input system.
    if (auto* input = engine.system<InputSystem>(); input && !input->timelineError().empty())
        return 2;

    std::string scene = o.scene;
    if (scene.empty() && !engine.project().buildList().empty())
        scene = engine.project().buildList().front().name;
    if (scene.empty()) {
        log::error("No scene to start: the build list of data/project.json is empty");
        return 1;
    }
    if (!engine.scenes().loadScene(scene))
        return strictStop(o) ? kStrictExit : 1;
    if (strictStop(o))
        return kStrictExit;

    RenderSystem* rs = RenderSystem::instance();
    if (rs)
        rs->prepareFirstFrame();
    AudioSystem* audio = AudioSystem::current();
    if (!o.audioOut.empty()) {
        if (!audio || audio->output() != AudioOutput::Loopback)
            log::warnf("--audio-out {}: the mix is only recorded in headless runs; the file stays silent",
                       o.audioOut);
        else
            audio->startCapture();
    }
    int exitCode = 0;
    if (o.headless) {
        // Frame times are kept only when asked for, so a long run does not grow with its length.
        std::vector<FrameTimings> timings;
        std::vector<double> frameMs;
        double firstFrameAt = 0;
        if (o.bench) {
            timings.reserve(static_cast<std::size_t>(std::max(0, o.frames)));
            frameMs.reserve(timings.capacity());
        }
        for (int i = 0; i < o.frames && !engine.quitRequested() && !g_stopSignal; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            engine.step(1.0 / 60.0);
            if (strictStop(o))
                return kStrictExit;
            if (!o.bench)
                continue;
            const auto t1 = std::chrono::steady_clock::now();
            if (i == 0)
                firstFrameAt = std::chrono::duration<double, std::milli>(t1 - g_started).count();
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            timings.push_back(engine.lastFrameTimings());
        }
        if (o.bench)
            printBench(timings, frameMs, firstFrameAt);
    } else if (rs && rs->ready()) {
        runWindowed(engine, *rs, o);
        if (strictStop(o))
            return kStrictExit;
    } else {
        log::error("Cannot open a window");
        exitCode = 1;
    }
    if (!o.screenshot.empty() && !(rs && rs->saveScreenshot(o.screenshot)))
        exitCode = 1;
    if (!o.dump.empty() && !writeJson(o.dump, dumpEngine(engine), "dump"))
        exitCode = 1;
    if (!o.audioOut.empty()) {
        if (!(audio ? audio->writeCapture(o.audioOut) : writeWav(o.audioOut, 44100, {})))
            exitCode = 1;
    }
    if (g_stopSignal) {
        log::warnf("Stopped by signal {}", static_cast<int>(g_stopSignal));
        return 128 + g_stopSignal;
    }
    return strictStop(o) ? kStrictExit : exitCode;
}

} // namespace tobbin::app
