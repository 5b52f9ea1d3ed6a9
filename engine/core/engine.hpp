#pragma once
// The engine instance: time, the frame loop, the update lists, deferred destruction, scenes and the
// subsystems (physics, rendering, input, audio) plugged into the frame.
//
// Frame order: input gathered → 0..n fixed steps (FixedUpdate, physics step and callbacks, routines waiting
// for a fixed step) → Start of components not yet started → Update → routines (next frame, seconds,
// conditions) → LateUpdate → render → routines waiting for the end of the frame → deferred destroys.

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/project.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tobbin {

class SceneManager;
class Resources;

// A part of the engine that takes part in the frame (physics, renderer, input back-end, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void gatherInput() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void preUpdate() {}
    virtual void render() {}
    virtual void endOfFrame() {}
    // Extra state for --dump.
    virtual void dump(nlohmann::json& /*out*/) {}
};

// Milliseconds spent in the phases of one frame (for --bench).
struct FrameTimings {
    double input = 0, physics = 0, update = 0, render = 0;
};

struct EngineConfig {
    std::filesystem::path dataDir = "data";
    bool headless = true;
    // Loads data/project.json when present.
    bool loadProject = true;
    // Creates the registered subsystems (physics, rendering, …); off for a bare engine.
    bool systems = true;
    int width = 1280;
    int height = 720;
    std::string inputFile; // scripted touch timeline (headless runs)
    // The random source's seed; unset: Random::kDefaultSeed when headless, a fresh one for a window.
    std::optional<std::uint64_t> seed;
    // Where the local clock starts (it then advances with game time); unset: the system clock.
    std::optional<DateTime> clockStart;
};

class Engine;
// Subsystems register themselves once (next to their definition) under their class name; every engine
// creates them, and runs each phase of a frame over them, in the order of the named list in engine.cpp.
void registerSystem(std::string_view name, std::function<std::unique_ptr<EngineSystem>(Engine&)> make);
#define TOBBIN_SYSTEM(Class)                                                                                 \
    [[maybe_unused]] static const bool tobbinSystem_##Class = [] {                                           \
        ::tobbin::registerSystem(#Class,                                                                     \
                                 [](::tobbin::Engine& e) -> std::unique_ptr<::tobbin::EngineSystem> {        \
                                     return std::make_unique<Class>(e);                                      \
                                 });                                                                         \
        return true;                                                                                         \
    }()

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (one at a time).
    static Engine& current();
    static bool exists();

    // Distinct for every engine created in this process (caches of engine objects compare it).
    std::uint64_t id() const { return id_; }
    // For state kept beyond one engine (a static made from an engine's settings or objects): whether the
    // engine running now (id 0 when none runs) is another than the one `seen` holds; `seen` then holds it.
    // Such state is made anew whenever this says so.
    static bool changedSince(std::uint64_t& seen);
    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }
    ProjectSettings& project() { return project_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }

    // Most fixed steps one frame runs.
    static constexpr int kMaxFixedSteps = 32;
    // Runs one frame of dt seconds (real time; scaled by timeScale for game time).
    void step(double dt);
    // Several frames at a fixed delta.
    void run(int frames, double dt = 1.0 / 60.0);

    // OnApplicationQuit to every component, then everything is destroyed (also done by the destructor).
    void shutdown();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }
    bool isQuitting() const { return quitting_; }

    // Subsystems, called in the order added. The engine owns them.
    template <class S, class... A> S& addSystem(A&&... args) {
        auto s = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class S> S* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get()))
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    const FrameTimings& lastFrameTimings() const { return timings_; }

    // Called once at the end of each frame (after deferred destruction); used by runners.
    std::function<void()> onFrameEnd;

    // Object bookkeeping used by GameObject and the lifecycle.
    void registerObject(std::unique_ptr<GameObject> g);
    void destroyNow(Object& o);
    void destroyLater(Object& o, double delay);
    void listComponent(Component& c);
    void unlistComponent(Component& c);
    void queueStart(Component& c);
    std::size_t objectCount() const { return objects_.size(); }
    // Game objects created since the engine started (the measure of FrameBudget in headless runs).
    std::uint64_t objectsCreated() const { return objectsCreated_; }

private:
    void runStarts();
    template <void (Component::*Hook)()> void runList(int which, const char* hookName);
    void flushDestroys();
    void compactLists();
    void destroyGameObject(GameObject& g);
    void destroyComponent(Component& c);

    std::uint64_t id_;
    EngineConfig config_;
    ProjectSettings project_;
    Time time_;
    Random random_;
    Clock clock_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Resources> resources_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    // All game objects (scene objects and template prototypes), by slot in objects_.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t objectsCreated_ = 0;
    // Per-frame hook lists (Update, LateUpdate, FixedUpdate) with holes left by removals.
    std::vector<Component*> lists_[3];
    std::size_t holes_[3] = {0, 0, 0};
    std::vector<Component*> pending_[3]; // listed while their list is being walked
    bool walking_[3] = {false, false, false};
    // Per listed component (by its slot): its index in each list, or -1.
    std::vector<std::array<std::int32_t, 3>> listIndices_;
    std::vector<std::int32_t> freeListSlots_;
    std::vector<Ref<Component>> startQueue_;
    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    FrameTimings timings_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool shutDown_ = false;
};

} // namespace tobbin
