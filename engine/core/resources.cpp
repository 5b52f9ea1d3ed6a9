/*
 * Turns files under the data folder into data assets, template prototypes and text, and caches
 * shared assets that callers load through a callback. Assets, prototypes and shared assets have a
 * map each, so a repeated request for a key is answered from memory; text is read again on each
 * call. load() and loadAll() both end in loadFile(), so a key yields the same object either way.
 * prototype() can be entered again while a template is being built, and building_ lists the names
 * in progress.
 */
#include "engine/core/resources.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/platform/files.hpp"

#include <algorithm>
#include <system_error>

namespace tobbin {

namespace fs = std::filesystem;

Resources::Resources(fs::path dataDir) : dataDir_(std::move(dataDir)) {}
Resources::~Resources() {
    clear();
}

fs::path Resources::fullPath(std::string_view relative) const {
    return dataDir_ / fs::path(relative);
}

DataAsset* Resources::loadFile(const fs::path& file, const std::string& key) {
    // loadAll() does no lookup of its own, so this check is what makes a second loadAll() return
    // the same objects.
    if (auto it = assets_.find(key); it != assets_.end())
        return it->second.get();
    auto j = readJsonFile(file);
    if (!j)
        return nullptr;
    // The object test comes first because indexing a JSON array or number by name throws. A
    // missing "type" reads as null and fails the string test.
    if (!j->is_object() || !(*j)["type"].is_string()) {
        log::errorf("{}: a data asset needs a \"type\"", file.string());
        return nullptr;
    }
    const TypeInfo* t = TypeInfo::find((*j)["type"].get<std::string>());
    if (!t || !t->create || !t->isA(DataAsset::staticType())) {
        log::errorf("{}: unknown data asset type {}", file.string(), (*j)["type"].dump());
        return nullptr;
    }
    auto asset = std::unique_ptr<DataAsset>(static_cast<DataAsset*>(t->create()));
    asset->path_ = key;
    asset->setName(fs::path(key).filename().string());
    DataAsset* raw = asset.get();
    assets_.emplace(key, std::move(asset)); // registered first, so assets may refer to each other
    loadDataAssetFields(*raw, *j, file.string());
    return raw;
}

DataAsset* Resources::load(std::string_view path) {
    std::string key(path);
    if (auto it = assets_.find(key); it != assets_.end())
        return it->second.get();
    fs::path file = dataDir_ / "resources" / (key + ".json");
    if (std::error_code ec; !fs::is_regular_file(file, ec))
        return nullptr;
    return loadFile(file, key);
}

std::vector<DataAsset*> Resources::loadAll(std::string_view folder, const TypeInfo& type) {
    std::vector<DataAsset*> out;
    fs::path dir = dataDir_ / "resources" / fs::path(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        // Must match the keys used by load(): folder "items" and file sword.json give
        // "items/sword", with forward slashes on any platform.
        std::string key = (fs::path(folder) / f.stem()).generic_string();
        // An asset of another type stays registered in assets_ and is only left out of this
        // result.
        if (DataAsset* a = loadFile(f, key); a && a->type().isA(type))
            out.push_back(a);
    }
    return out;
}

DataAsset* Resources::create(const TypeInfo& type) {
    if (!type.create || !type.isA(DataAsset::staticType()))
        return nullptr;
    created_.emplace_back(static_cast<DataAsset*>(type.create()));
    created_.back()->setName(type.name);
    return created_.back().get();
}

// Frees the asset, so pointers to it become invalid. If it came from a file, the next load() of
// its key reads the file again.
void Resources::destroy(DataAsset& asset) {
    for (auto it = assets_.begin(); it != assets_.end(); ++it)
        if (it->second.get() == &asset) {
            assets_.erase(it);
            return;
        }
    std::erase_if(created_, [&](auto& p) { return p.get() == &asset; });
}

std::optional<std::string> Resources::loadText(std::string_view name) const {
    for (const char* ext : {"", ".txt", ".xml", ".json"}) {
        fs::path file = dataDir_ / "resources" / (std::string(name) + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            continue;
        // The first candidate that exists settles the result: if reading it fails, the remaining
        // extensions are not tried.
        try {
            return files::readText(file);
        } catch (const std::system_error& e) {
            log::warnf("Text resource {}: {}", name, e.what());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

GameObject* Resources::prototype(std::string_view templatePath) {
    std::string key(templatePath);
    fs::path file = dataDir_ / "templates" / (key + ".json");
    // Tested before the lookup below, where a template in progress already has an empty entry and
    // would come back as null without an error. With a, b and c being built and b requested again,
    // the message shows "b -> c -> b".
    if (std::find(building_.begin(), building_.end(), key) != building_.end()) {
        std::string chain;
        for (auto it = std::find(building_.begin(), building_.end(), key); it != building_.end(); ++it)
            chain += *it + " -> ";
        log::errorf("{}: the template is based on or contains itself ({}{}); refused", file.string(), chain,
                    key);
        return nullptr;
    }
    if (auto it = prototypes_.find(key); it != prototypes_.end())
        return it->second.get();
    // Each failure below leaves this empty entry in place, so later calls return null without
    // logging again until clear().
    prototypes_[key] = {}; // read as missing from now on unless it builds
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        log::errorf("{}: no such template", file.string());
        return nullptr;
    }
    // With 32 names in progress, one more is refused. Prototypes already built returned above and
    // do not count.
    if (building_.size() >= static_cast<std::size_t>(kMaxTemplateNesting)) {
        log::errorf("{}: templates nested more than {} deep", file.string(), kMaxTemplateNesting);
        return nullptr;
    }
    auto j = readJsonFile(file);
    if (!j)
        return nullptr;
    // The key stays listed while the fields are applied too, so templates requested at that point
    // are also checked for cycles and depth.
    building_.push_back(key);
    ObjectBuilder builder(file.string());
    GameObject* root = builder.buildRoot(*j);
    if (root)
        builder.applyFields();
    building_.pop_back();
    if (root)
        prototypes_[key] = Ref<GameObject>(root);
    return root;
}

// Looks only for the file: nothing is built or logged, and prototype() may still return null for
// it.
bool Resources::hasTemplate(std::string_view templatePath) const {
    std::error_code ec;
    return fs::is_regular_file(dataDir_ / "templates" / (std::string(templatePath) + ".json"), ec);
}

std::vector<GameObject*> Resources::prototypesIn(std::string_view folder) {
    std::vector<GameObject*> out;
    std::error_code ec;
    std::vector<std::string> keys;
    for (auto& e : fs::directory_iterator(dataDir_ / "templates" / fs::path(folder), ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            keys.push_back((fs::path(folder) / e.path().stem()).generic_string());
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
        if (GameObject* p = prototype(key))
            out.push_back(p);
    return out;
}

std::shared_ptr<void> Resources::cached(const std::type_info& type, const std::string& path,
                                        const std::function<std::shared_ptr<void>()>& load) {
    auto key = std::make_pair(std::type_index(type), path);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    // A null result is stored as well and not retried. If load throws, no entry is made.
    auto value = load();
    cache_[key] = value;
    return value;
}

// Data assets are deleted here, so raw pointers from load() and create() become invalid; shared
// assets live on while someone else holds them.
void Resources::clear() {
    assets_.clear();
    created_.clear();
    prototypes_.clear();
    cache_.clear();
}

std::shared_ptr<void> detail::cachedAsset(const std::type_info& type, const std::string& path,
                                          const std::function<std::shared_ptr<void>()>& load) {
    if (!Engine::exists())
        return load();
    return Engine::current().resources().cached(type, path, load);
}

} // namespace tobbin
