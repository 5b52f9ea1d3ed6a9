#include "engine/core/scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/frame_budget.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>

namespace tobbin {

struct SceneManager::Pending {
    std::shared_ptr<AsyncOperation> op;
    LoadSceneMode mode;
    std::string name;
    std::string path;
    std::optional<nlohmann::json> doc;
    std::unique_ptr<ObjectBuilder> builder;
    std::size_t next = 0;
    // Templates that component fields name ({"template": path}), built in the frames before the scene wakes
    // so that the frame that applies the fields and wakes it does not build them too.
    std::vector<std::string> fieldTemplates;
    std::size_t nextTemplate = 0;
    int stage = 0;
};

namespace {
// Work per frame while building a scene over several frames: 4 ms in a window, a fixed number of objects in a
// headless run.
constexpr double kFrameBudgetSeconds = 0.004;
constexpr std::uint64_t kFrameBudgetObjects = 40;
// The share of the templates named by fields, besides the scene's own objects (their prototypes wake no
// hooks): a scene naming a dozen templates of about a hundred objects each has them built over its first
// frames.
constexpr std::uint64_t kTemplateBudgetObjects = 400;

const nlohmann::json* objectList(const nlohmann::json& doc, const std::string& file) {
    auto it = doc.find("objects");
    if (!doc.is_object() || it == doc.end() || !it->is_array()) {
        log::errorf("{}: a scene needs an \"objects\" list", file);
        return nullptr;
    }
    return &*it;
}
} // namespace

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>()) {
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
    persistent_->handle_ = -1;
}

SceneManager::~SceneManager() {
    unloadAll();
}

Scene* SceneManager::newScene(std::string name, std::string path) {
    auto s = std::make_unique<Scene>();
    s->handle_ = nextHandle_++;
    s->name_ = std::move(name);
    s->path_ = std::move(path);
    auto& list = Engine::current().project().buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path == s->path_)
            s->buildIndex_ = static_cast<int>(i);
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

Scene* SceneManager::createScene(std::string name) {
    Scene* s = newScene(std::move(name), "");
    s->loaded_ = true;
    if (!active_)
        active_ = s;
    return s;
}

namespace {
// Resolves a build-list name (or a path relative to the data folder) to the scene's name and path.
bool locate(std::string_view name, std::string& outName, std::string& outPath) {
    Engine& e = Engine::current();
    if (auto* entry = e.project().sceneByName(name)) {
        outName = entry->name;
        outPath = entry->path;
        return true;
    }
    std::filesystem::path p(name);
    for (auto candidate : {p, std::filesystem::path("scenes") / p,
                           std::filesystem::path("scenes") / (std::string(name) + ".json")})
        if (std::error_code ec; std::filesystem::is_regular_file(e.dataDir() / candidate, ec)) {
            outName = candidate.stem().string();
            outPath = candidate.generic_string();
            return true;
        }
    log::errorf("Scene '{}' is not in the build list and no such file exists", name);
    return false;
}
} // namespace

Scene* SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
    Pending p;
    if (!locate(name, p.name, p.path))
        return nullptr;
    p.mode = mode;
    std::string file = (Engine::current().dataDir() / p.path).string();
    p.doc = readJsonFile(file);
    if (!p.doc)
        return nullptr;
    const nlohmann::json* objects = objectList(*p.doc, file);
    if (!objects)
        return nullptr;
    p.builder = std::make_unique<ObjectBuilder>(file);
    for (auto& node : *objects)
        p.builder->buildRoot(node);
    p.builder->applyFields();
    return finishLoad(p);
}

Scene* SceneManager::loadSceneJson(const nlohmann::json& j, std::string name, LoadSceneMode mode) {
    Pending p;
    p.name = std::move(name);
    p.mode = mode;
    const nlohmann::json* objects = objectList(j, p.name);
    if (!objects)
        return nullptr;
    p.builder = std::make_unique<ObjectBuilder>(p.name);
    for (auto& node : *objects)
        p.builder->buildRoot(node);
    p.builder->applyFields();
    return finishLoad(p);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto p = std::make_unique<Pending>();
    p->op = std::make_shared<AsyncOperation>();
    p->mode = mode;
    if (!locate(name, p->name, p->path)) {
        p->op->isDone = true; // nothing to wait for
        return p->op;
    }
    auto op = p->op;
    pending_.push_back(std::move(p));
    return op;
}

void SceneManager::update() {
    if (pending_.empty())
        return;
    Pending& p = *pending_.front();
    const FrameBudget budget(kFrameBudgetSeconds, kFrameBudgetObjects);
    std::string file = (Engine::current().dataDir() / p.path).string();
    const nlohmann::json* objects = nullptr;
    if (p.stage == 0) {
        p.doc = readJsonFile(file);
        objects = p.doc ? objectList(*p.doc, file) : nullptr;
        if (!objects) {
            p.op->isDone = true;
            p.op->progress = 1;
            pending_.erase(pending_.begin());
            return;
        }
        p.builder = std::make_unique<ObjectBuilder>(file);
        LoadAhead ahead;
        loadAhead(*objects, ahead);
        p.fieldTemplates = std::move(ahead.templates);
        buildFieldTemplates(p);
        p.stage = 1;
        p.op->progress = 0.1f;
        return;
    }
    objects = &(*p.doc)["objects"];
    if (p.stage == 1) {
        while (p.next < objects->size() && !budget.exhausted())
            p.builder->buildRoot((*objects)[p.next++]);
        buildFieldTemplates(p);
        p.op->progress = 0.1f + 0.8f * static_cast<float>(p.next) /
                                    static_cast<float>(std::max<std::size_t>(1, objects->size()));
        if (p.next < objects->size())
            return;
        p.stage = 2;
        return;
    }
    p.builder->applyFields();
    auto owned = std::move(pending_.front());
    pending_.erase(pending_.begin());
    finishLoad(*owned);
}

void SceneManager::buildFieldTemplates(Pending& p) {
    // A share of its own, so that the scene's objects are built in the same frames as without it; templates
    // left over are built when the fields are applied, as in a load in one go.
    Resources& resources = Engine::current().resources();
    const FrameBudget budget(kFrameBudgetSeconds, kTemplateBudgetObjects);
    while (p.nextTemplate < p.fieldTemplates.size() && !budget.exhausted())
        if (const std::string& t = p.fieldTemplates[p.nextTemplate++]; resources.hasTemplate(t))
            resources.prototype(t);
}

Scene* SceneManager::finishLoad(Pending& p) {
    if (p.mode == LoadSceneMode::Single)
        unloadForSingle(nullptr);
    Scene* s = newScene(p.name, p.path);
    // Every root is in the scene before the first hook runs, so Awake can find the whole scene.
    for (GameObject* r : p.builder->roots()) {
        r->setScene(s);
        s->roots_.push_back(r);
    }
    s->loaded_ = true;
    if (p.mode == LoadSceneMode::Single || !active_)
        active_ = s;
    std::vector<GameObject*> changed;
    for (GameObject* r : s->roots_)
        r->collectActiveChanges(changed);
    GameObject::runActiveHooks(changed);
    if (p.op) {
        p.op->scene = s;
        p.op->progress = 1;
        p.op->isDone = true;
    }
    sceneLoaded(*s);
    return s;
}

void SceneManager::unloadForSingle(Scene* keep) {
    auto scenes = loadedScenes();
    for (Scene* s : scenes)
        if (s != keep)
            unloadScene(s);
}

void SceneManager::unloadScene(Scene* scene) {
    if (!scene || scene->persistent_)
        return;
    Engine& e = Engine::current();
    auto roots = scene->roots_;
    for (GameObject* r : roots)
        e.destroyNow(*r);
    scene->loaded_ = false;
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].get() == scene) {
            auto owned = std::move(scenes_[i]);
            scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
            if (active_ == scene)
                active_ = scenes_.empty() ? nullptr : scenes_.front().get();
            sceneUnloaded(*owned);
            return;
        }
}

void SceneManager::unloadAll() {
    if (!Engine::exists())
        return;
    // Shutdown: listeners may already be gone, so no notifications.
    sceneUnloaded.clear();
    sceneLoaded.clear();
    while (!scenes_.empty())
        unloadScene(scenes_.back().get());
    auto roots = persistent_->roots_;
    for (GameObject* r : roots)
        Engine::current().destroyNow(*r);
    pending_.clear();
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_)
            out.push_back(s.get());
    return out;
}

int SceneManager::sceneCount() const {
    return static_cast<int>(loadedScenes().size());
}

Scene* SceneManager::sceneAt(int index) const {
    auto list = loadedScenes();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

Scene* SceneManager::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name)
            return s.get();
    return nullptr;
}

Scene* SceneManager::activeScene() const {
    if (!active_)
        const_cast<SceneManager*>(this)->createScene("Untitled");
    return active_;
}

void SceneManager::setActiveScene(Scene* scene) {
    if (scene && scene->loaded_ && !scene->persistent_)
        active_ = scene;
}

} // namespace tobbin
