#pragma once
// Scenes: JSON files of objects, loaded single (replacing all but persistent objects) or additive,
// at once or spread over frames.

#include "engine/core/signal.hpp"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin {

class GameObject;

class Scene {
public:
    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // The scene that holds objects kept across loads.
    bool isPersistent() const { return persistent_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    int handle_ = 0;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false;
    std::vector<GameObject*> roots_;
};

// Progress of a scene load spread over frames.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    Scene* scene = nullptr; // the scene being loaded (valid once the load has started)
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Loads a scene of the build list (by name or path) or a scene file (path relative to the data folder).
    // Returns nullptr (and logs) when the file is missing or cannot be parsed.
    Scene* loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // The same over several frames; objects appear (and wake) when the operation is done.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene from JSON already in memory (tests, tools).
    Scene* loadSceneJson(const nlohmann::json& j, std::string name,
                         LoadSceneMode mode = LoadSceneMode::Additive);
    // An empty scene, loaded at once.
    Scene* createScene(std::string name);
    void unloadScene(Scene* scene);

    // Loaded scenes in load order (the persistent scene is not among them).
    std::vector<Scene*> loadedScenes() const;
    int sceneCount() const;
    Scene* sceneAt(int index) const;
    Scene* sceneByName(std::string_view name) const;
    Scene* activeScene() const;
    void setActiveScene(Scene* scene);
    Scene* persistentScene() const { return persistent_.get(); }

    // Called with each scene once it has been unloaded (its objects are gone).
    Signal<Scene&> sceneUnloaded;
    // Called with each scene once its objects are active.
    Signal<Scene&> sceneLoaded;

    // Advances the loads spread over frames (called by the frame loop).
    void update();
    // Destroys every scene, including the persistent one (engine shutdown).
    void unloadAll();

private:
    struct Pending;
    Scene* newScene(std::string name, std::string path);
    // Builds the templates that the pending scene's fields name, up to a share of this frame.
    void buildFieldTemplates(Pending& p);
    Scene* finishLoad(Pending& p);
    void unloadForSingle(Scene* keep);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Pending>> pending_;
    Scene* active_ = nullptr;
    int nextHandle_ = 1;
};

} // namespace tobbin
