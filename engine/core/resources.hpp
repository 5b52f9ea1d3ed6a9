#pragma once
// Packaged resources under the data folder: data assets (data/resources/<path>.json), all assets of a class
// (data/resources/<Class>/*.json, in file-name order), text resources, templates (data/templates/<path>.json)
// and the cache of shared assets (sprites, clips, …).

#include "engine/core/data_asset.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tobbin {

class GameObject;
class TypeInfo;

class Resources {
public:
    explicit Resources(std::filesystem::path dataDir);
    ~Resources();

    // Full path of a file named relative to the data folder.
    std::filesystem::path fullPath(std::string_view relative) const;

    // A data asset by its path under data/resources (without extension), loaded once; nullptr if missing.
    DataAsset* load(std::string_view path);
    template <class T> T* load(std::string_view path) { return dynamic_cast<T*>(load(path)); }
    // Every asset of class T (or derived) in data/resources/<folder>, sorted by file name, loaded once.
    std::vector<DataAsset*> loadAll(std::string_view folder, const TypeInfo& type);
    template <class T> std::vector<T*> loadAll(std::string_view folder) {
        std::vector<T*> out;
        for (DataAsset* a : loadAll(folder, T::staticType()))
            if (auto* t = dynamic_cast<T*>(a))
                out.push_back(t);
        return out;
    }
    template <class T> std::vector<T*> loadAll() { return loadAll<T>(T::staticType().name); }
    // A new asset of the type, owned by the resources (not stored on disk).
    DataAsset* create(const TypeInfo& type);
    template <class T> T* create() { return dynamic_cast<T*>(create(T::staticType())); }
    void destroy(DataAsset& asset);

    // Text resource data/resources/<name>.txt (or .xml, .json, or the exact file name).
    std::optional<std::string> loadText(std::string_view name) const;

    // The prototype of a template (an inactive object tree outside every scene), loaded once. A template
    // may be based on (or contain) other templates to any depth; one that comes back to itself is refused
    // with an error naming the chain.
    GameObject* prototype(std::string_view templatePath);
    bool hasTemplate(std::string_view templatePath) const;
    // The prototypes of every template in data/templates/<folder>, in file-name order (faulty ones left out).
    std::vector<GameObject*> prototypesIn(std::string_view folder);

    // Shared asset cache, keyed by type and path.
    std::shared_ptr<void> cached(const std::type_info& type, const std::string& path,
                                 const std::function<std::shared_ptr<void>()>& load);
    bool isCached(const std::type_info& type, const std::string& path) const {
        return cache_.count({std::type_index(type), path}) > 0;
    }

    void clear();

    // Deepest chain of templates inside templates.
    static constexpr int kMaxTemplateNesting = 32;

private:
    DataAsset* loadFile(const std::filesystem::path& file, const std::string& key);

    std::filesystem::path dataDir_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
    std::vector<std::unique_ptr<DataAsset>> created_;
    std::map<std::string, Ref<GameObject>, std::less<>> prototypes_;
    std::vector<std::string> building_; // templates being built, outermost first
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

} // namespace tobbin
