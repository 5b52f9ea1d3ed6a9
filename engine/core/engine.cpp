/*
 * Runs one engine from construction to shutdown and owns its game objects. An enabled component
 * goes from the start queue through runStarts into the per-frame lists, which runList walks in
 * each phase of step. Leaving a list only clears an entry, and compactLists closes the holes at
 * the end of the frame. Destruction asked for during a frame waits in pendingDestroys_ until
 * flushDestroys, which must run before compactLists. The lists hold raw pointers, so a component
 * has to be unlisted before its memory goes.
 */
#include "engine/core/engine.hpp"

#include "engine/core/data_asset.hpp"
#include "engine/core/lifecycle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>

namespace tobbin {
namespace {
Engine* g_engine = nullptr;

// Every engine system, in the order of creation and of each frame phase.
constexpr std::string_view kSystemOrder[] = {
    "InputSystem",     // touches and keys of the frame first
    "PhysicsSystem",   // fixed steps
    "ImagePrefetch",   // pictures decoded before the renderers ask for them
    "AnimationSystem", // poses before drawing
    "RenderSystem",
    "UiSystem", // the interface over the world
    "AudioSystem",
};

struct SystemEntry {
    std::string name;
    std::size_t order; // index in kSystemOrder, its size when missing there
    std::function<std::unique_ptr<EngineSystem>(Engine&)> make;
};
// Built on first use, because systems register from static initialisers that may run before this
// file's own.
std::vector<SystemEntry>& systemRegistry() {
    static std::vector<SystemEntry> r;
    return r;
}
const auto g_processStart = std::chrono::steady_clock::now();
} // namespace

void registerSystem(std::string_view name, std::function<std::unique_ptr<EngineSystem>(Engine&)> make) {
    auto& r = systemRegistry();
    auto at = std::find(std::begin(kSystemOrder), std::end(kSystemOrder), name);
    // PhysicsSystem gets order 1; a name that is not found gets 7, the list's size, and so sorts
    // after the known ones. The stable sort keeps such names in order of registration.
    r.push_back(
        {std::string(name), static_cast<std::size_t>(at - std::begin(kSystemOrder)), std::move(make)});
    std::stable_sort(r.begin(), r.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

Time& Time::get() {
    return Engine::current().time();
}

Engine& Engine::current() {
    if (!g_engine)
        throw std::logic_error("no engine is running");
    return *g_engine;
}
bool Engine::exists() {
    return g_engine != nullptr;
}

// Engine ids start at 1, so a seen of 0 means no engine. A cache that starts with 0 is therefore
// told to refresh by the first engine it meets.
bool Engine::changedSince(std::uint64_t& seen) {
    const std::uint64_t now = g_engine ? g_engine->id_ : 0;
    if (now == seen)
        return false;
    seen = now;
    return true;
}

Engine::Engine(EngineConfig config) : id_(0), config_(std::move(config)), clock_(time_, config_.clockStart) {
    static std::uint64_t nextId = 1;
    id_ = nextId++;
    if (g_engine)
        throw std::logic_error("only one engine may run at a time");
    // Set before the members below are built, so code they call can already use Engine::current().
    g_engine = this;
    if (config_.loadProject && std::filesystem::exists(config_.dataDir / "project.json"))
        project_.load(config_.dataDir / "project.json");
    time_.fixedDeltaTime = project_.fixedStep();
    // The chosen seed is written back to the config, so config() also tells which seed a random
    // run used.
    if (!config_.seed)
        config_.seed = config_.headless ? Random::kDefaultSeed : std::random_device{}();
    random_.reseed(*config_.seed);
    resources_ = std::make_unique<Resources>(config_.dataDir);
    scenes_ = std::make_unique<SceneManager>();
    // Systems come last because their factories receive this engine and may ask it for scenes,
    // resources or random numbers.
    if (config_.systems)
        for (auto& entry : systemRegistry()) {
            if (entry.order == std::size(kSystemOrder))
                log::errorf("The engine system {} is not in the system order; it runs last", entry.name);
            systems_.push_back(entry.make(*this));
        }
}

Engine::~Engine() {
    shutdown();
    g_engine = nullptr;
}

// Takes the engine down once; the destructor's call does nothing after an explicit one. Systems go
// last, so hooks run by the destruction of objects can still reach them.
void Engine::shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    quitting_ = true;
    // OnApplicationQuit reaches every component of the loaded scenes before anything is destroyed.
    std::vector<Ref<Component>> all;
    // Collects handles before calling any hook, since a hook may destroy other components; those
    // then read empty and are skipped.
    detail::forEachLoadedRoot([&](GameObject& root) {
        root.visit(true, [&](const GameObject& g) {
            for (auto& c : g.components())
                all.emplace_back(c.get());
            return true;
        });
        return true;
    });
    for (auto& r : all)
        if (Component* c = r.get())
            Lifecycle::call(*c, &Component::OnApplicationQuit, "OnApplicationQuit");
    routines_.stopAll();
    scenes_->unloadAll();
    // Template prototypes and anything else left.
    while (!objects_.empty())
        destroyGameObject(*objects_.back());
    resources_->clear();
    systems_.clear();
}

void Engine::run(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i)
        step(dt);
}

void Engine::step(double dt) {
    // Keeps the full dt, while game time is capped first and scaled after: with a dt of 0.5, a
    // maximum of 0.1 and a scale of 2, the frame advances game time by 0.2.
    time_.unscaledDeltaTime = static_cast<float>(dt);
    float scaled =
        static_cast<float>(std::min(dt, static_cast<double>(time_.maximumDeltaTime))) * time_.timeScale;
    time_.deltaTime = scaled;
    time_.unscaledTime += dt;
    // A headless run's real time is its frames' time, so that nothing in it depends on the machine's speed.
    time_.realtimeSinceStartup =
        config_.headless
            ? time_.unscaledTime
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
    ++time_.frameCount;
    time_.time += scaled;

    auto mark = std::chrono::steady_clock::now();
    // Each lap counts from the previous one, so the physics figure also covers Start and
    // FixedUpdate hooks. Work after the render lap is not measured.
    auto lap = [&mark](double& into) {
        auto now = std::chrono::steady_clock::now();
        into = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    for (auto& s : systems_)
        s->gatherInput();
    lap(timings_.input);

    // Fixed steps.
    runStarts();
    // Time left over carries to the next frame: 0.05 at a step of 0.02 runs two steps and keeps
    // 0.01. The small tolerance in the loop stops rounding from delaying a step that is due.
    fixedAccumulator_ += scaled;
    const float fixed = time_.fixedDeltaTime;
    // A frame runs at most kMaxFixedSteps steps; time beyond them is dropped, so a tiny step or a huge time
    // scale slows the game down instead of never finishing the frame.
    for (int steps = 0; fixed > 0 && fixedAccumulator_ + 1e-7 >= fixed; ++steps) {
        if (steps == kMaxFixedSteps) {
            fixedAccumulator_ = std::fmod(fixedAccumulator_, fixed);
            break;
        }
        fixedAccumulator_ -= fixed;
        time_.fixedTime += fixed;
        time_.inFixedStep = true;
        // Hooks reading deltaTime in a fixed step see the step's length; the frame's value is put
        // back afterwards.
        time_.deltaTime = fixed;
        runList<&Component::FixedUpdate>(2, "FixedUpdate");
        for (auto& s : systems_)
            s->fixedStep(fixed);
        routines_.resumeFixed();
        time_.inFixedStep = false;
        time_.deltaTime = scaled;
    }
    lap(timings_.physics);

    for (auto& s : systems_)
        s->preUpdate();
    // A second pass, so components enabled during the fixed steps get Start before their first
    // Update.
    runStarts();
    runList<&Component::Update>(0, "Update");
    routines_.resumeAfterUpdate(time_.frameCount, time_.time);
    scenes_->update();
    runList<&Component::LateUpdate>(1, "LateUpdate");
    lap(timings_.update);
    for (auto& s : systems_)
        s->render();
    lap(timings_.render);
    routines_.resumeEndOfFrame();
    for (auto& s : systems_)
        s->endOfFrame();
    flushDestroys();
    compactLists();
    if (onFrameEnd)
        onFrameEnd();
}

// Walks by index because Start may queue more components, which are then started in this same
// pass. A component that is disabled when its turn comes is dropped and needs queueing again.
void Engine::runStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c || c->started_ || c->destroyPending_ || !c->enabledCalled_)
            continue;
        // Set before the call, so a component queued twice still starts once, even when Start
        // throws.
        c->started_ = true;
        Lifecycle::call(*c, &Component::Start, "Start");
        if (c->enabledCalled_ && !c->destroyPending_)
            listComponent(*c);
    }
    startQueue_.clear();
}

template <void (Component::*Hook)()> void Engine::runList(int which, const char* hookName) {
    // Components listed during the walk wait in pending_ (they are called from the next walk on), so the walk
    // runs over a fixed array; removals only clear entries. One exception frame covers the whole walk: a
    // throwing hook is reported and the walk goes on after it.
    auto& list = lists_[which];
    walking_[which] = true;
    Component* const* data = list.data();
    const std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i)
                if (Component* c = data[i])
                    (c->*Hook)();
        } catch (const std::exception& e) {
            // The entry is read again because the hook may have unlisted its own component before
            // throwing. Moving i on afterwards keeps the walk from calling the same hook forever.
            if (Component* c = data[i])
                Lifecycle::report(*c, hookName, e.what());
            ++i;
        } catch (...) {
            if (Component* c = data[i])
                Lifecycle::report(*c, hookName, "unknown exception");
            ++i;
        }
    }
    walking_[which] = false;
    list.insert(list.end(), pending_[which].begin(), pending_[which].end());
    pending_[which].clear();
}

void Engine::listComponent(Component& c) {
    // The order must match lists_: 0 is Update, 1 LateUpdate, 2 FixedUpdate.
    static constexpr std::uint32_t bits[] = {HookUpdate, HookLateUpdate, HookFixedUpdate};
    if (!(c.hooks_ & (HookUpdate | HookLateUpdate | HookFixedUpdate)))
        return;
    if (c.listSlot_ < 0) {
        if (freeListSlots_.empty()) {
            c.listSlot_ = static_cast<std::int32_t>(listIndices_.size());
            listIndices_.push_back({-1, -1, -1});
        } else {
            c.listSlot_ = freeListSlots_.back();
            freeListSlots_.pop_back();
        }
    }
    // Taken only after the push_back above, which may move the array.
    auto& idx = listIndices_[static_cast<std::size_t>(c.listSlot_)];
    for (int k = 0; k < 3; ++k)
        if ((c.hooks_ & bits[k]) && idx[k] < 0) {
            // The index is where the entry will stand once pending_ is appended: with 10 listed
            // and 2 pending it is 12. Outside a walk pending_ is empty, so the sum is just the
            // list's size.
            idx[k] = static_cast<std::int32_t>(lists_[k].size() + pending_[k].size());
            (walking_[k] ? pending_[k] : lists_[k]).push_back(&c);
        }
}

void Engine::unlistComponent(Component& c) {
    if (c.listSlot_ < 0)
        return;
    auto& idx = listIndices_[static_cast<std::size_t>(c.listSlot_)];
    for (int k = 0; k < 3; ++k)
        if (idx[k] >= 0) {
            // Entries are cleared and not erased, so a running walk and the other stored indices
            // stay valid. Index 12 with a list of 10 means pending entry 2.
            const auto at = static_cast<std::size_t>(idx[k]);
            if (at < lists_[k].size())
                lists_[k][at] = nullptr;
            else
                pending_[k][at - lists_[k].size()] = nullptr;
            ++holes_[k];
        }
    freeListSlots_.push_back(c.listSlot_);
    idx = {-1, -1, -1};
    c.listSlot_ = -1;
}

// Closes the holes while keeping the call order: A, null, B becomes A, B, and B's stored index
// drops from 2 to 1. It must not run during a walk, which relies on fixed positions.
void Engine::compactLists() {
    for (int k = 0; k < 3; ++k) {
        if (holes_[k] == 0)
            continue;
        auto& list = lists_[k];
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                listIndices_[static_cast<std::size_t>(list[i]->listSlot_)][k] =
                    static_cast<std::int32_t>(out);
                list[out++] = list[i];
            }
        list.resize(out);
        holes_[k] = 0;
    }
}

void Engine::queueStart(Component& c) {
    startQueue_.emplace_back(&c);
}

void Engine::registerObject(std::unique_ptr<GameObject> g) {
    g->storeIndex_ = objects_.size();
    ++objectsCreated_;
    objects_.push_back(std::move(g));
    GameObject::treeChanged();
}

void Engine::destroyLater(Object& o, double delay) {
    if (auto* g = dynamic_cast<GameObject*>(&o); g && g->destroyPending_)
        return;
    if (auto* c = dynamic_cast<Component*>(&o); c && c->destroyPending_)
        return;
    // A delayed object stays unmarked, so an earlier destroy can still be queued. Components are
    // not marked here, because destroyComponent returns at once for a marked one.
    if (auto* g = dynamic_cast<GameObject*>(&o); g && delay <= 0)
        g->destroyPending_ = true;
    // The deadline is in game time, so timeScale stretches or shortens the delay; a negative delay
    // counts as 0.
    pendingDestroys_.push_back({Ref<Object>(&o), time_.time + std::max(0.0, delay)});
}

void Engine::flushDestroys() {
    // Destroys due now; destroying may queue more, handled in the same pass.
    for (std::size_t i = 0; i < pendingDestroys_.size(); ++i) {
        if (pendingDestroys_[i].at > time_.time + 1e-9)
            continue;
        Object* o = pendingDestroys_[i].target.get();
        // Emptied before the destroy, whose hooks may grow the vector; the empty target also marks
        // the entry for removal below.
        pendingDestroys_[i].target.reset();
        if (o)
            destroyNow(*o);
    }
    std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target.assigned(); });
}

void Engine::destroyNow(Object& o) {
    if (auto* g = dynamic_cast<GameObject*>(&o))
        destroyGameObject(*g);
    else if (auto* c = dynamic_cast<Component*>(&o))
        destroyComponent(*c);
    else if (auto* a = dynamic_cast<DataAsset*>(&o))
        resources_->destroy(*a);
}

// Destroys the object with its whole subtree. The test is on destroying_ and not destroyPending_,
// since destroyLater has already set the latter on objects that are due.
void Engine::destroyGameObject(GameObject& g) {
    if (g.destroying_)
        return;
    g.destroyPending_ = true;
    GameObject::treeChanged();
    // Deactivation hooks first (the whole subtree), then OnDestroy, then memory.
    std::vector<GameObject*> subtree;
    g.visit(true, [&](const GameObject& x) {
        subtree.push_back(const_cast<GameObject*>(&x));
        return true;
    });
    // The whole subtree is flagged before any hook runs, so a hook that destroys one of these
    // objects again returns early.
    for (auto* x : subtree) {
        x->destroying_ = true;
        x->destroyPending_ = true;
    }
    g.refreshActive();
    for (auto* x : subtree)
        for (std::size_t i = 0; i < x->components_.size(); ++i) {
            Component& c = *x->components_[i];
            routines_.stopAllOf(&c);
            Lifecycle::destroy(c);
        }
    if (g.parent_)
        std::erase(g.parent_->children_, &g);
    else if (g.scene_)
        std::erase(g.scene_->roots_, &g);
    g.parent_ = nullptr;
    // Children before parents, components before their object.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* x = *it;
        for (auto& c : x->components_) {
            unlistComponent(*c);
            routines_.stopAllOf(c.get());
        }
        x->components_.clear();
        x->children_.clear();
        std::size_t idx = x->storeIndex_;
        // Removes in constant time by swapping with the last object: deleting slot 2 of 5 moves
        // the object from slot 4 to 2 and updates its index.
        if (idx < objects_.size() && objects_[idx].get() == x) {
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->storeIndex_ = idx;
            objects_.pop_back(); // deletes x
        }
    }
    GameObject::treeChanged(); // again: hooks above may have walked the trees being taken down
}

void Engine::destroyComponent(Component& c) {
    if (c.destroyPending_)
        return;
    c.destroyPending_ = true;
    GameObject::treeChanged();
    Lifecycle::deactivate(c);
    Lifecycle::destroy(c);
    // The lists hold raw pointers, so this must come before the erase below, which deletes c.
    unlistComponent(c);
    routines_.stopAllOf(&c);
    auto& comps = c.gameObject_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end())
        comps.erase(it);
    GameObject::treeChanged();
}

namespace detail {
void forEachLoadedRoot(const std::function<bool(GameObject&)>& fn) {
    if (!Engine::exists())
        return;
    SceneManager& sm = Engine::current().scenes();
    auto visitScene = [&](Scene* s) {
        // This is a copy, so roots that fn adds do not disturb the loop and are not visited. When
        // fn returns false the whole walk ends, the persistent scene included.
        auto roots = s->roots();
        for (auto* r : roots)
            if (!fn(*r))
                return false;
        return true;
    };
    for (Scene* s : sm.loadedScenes())
        if (!visitScene(s))
            return;
    if (sm.persistentScene())
        visitScene(sm.persistentScene());
}
} // namespace detail

} // namespace tobbin
