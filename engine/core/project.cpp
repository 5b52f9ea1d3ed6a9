/*
 * Holds the project-wide settings and answers lookups by name or index. The constructor sets
 * working defaults, load parses the file, and loadJson then overrides them one section at a time,
 * so a section that is absent keeps its present values. Layer names must be read before the
 * collision pairs, because the pairs are resolved through nameToLayer. The name lookups are linear
 * scans in which the first match wins.
 */
#include "engine/core/project.hpp"

#include "engine/core/json_file.hpp"
#include "engine/core/log.hpp"

#include <unordered_set>

namespace tobbin {

ProjectSettings::ProjectSettings() {
    // All bits set means every layer collides with every other until a pair is ignored.
    collide_.fill(0xFFFFFFFFu);
    layers_[0] = "Default";
    sortingLayers_ = {"Default"};
    tags_ = {"Untagged", "MainCamera"};
}

void ProjectSettings::load(const std::filesystem::path& file) {
    auto j = readJsonFile(file);
    if (!j) {
        log::warnf("{}: cannot read the project settings; using defaults", file.string());
        return;
    }
    readJsonGuarded(file.string(), "", [&] { loadJson(*j, file.string()); });
}

void ProjectSettings::loadJson(const nlohmann::json& j, const std::string& file) {
    if (auto it = j.find("layers"); it != j.end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            // Stays -1 when stoi throws, so a key that is no number ends in the same warning as
            // one out of range.
            int n = -1;
            try {
                n = std::stoi(l.key());
            } catch (...) {
            }
            if (n < 0 || n >= kLayerCount || !l.value().is_string()) {
                log::warnf("{}: layers: bad entry '{}'", file, l.key());
                continue;
            }
            layers_[static_cast<std::size_t>(n)] = l.value().get<std::string>();
        }
    }
    // "collision": {"ignore": [["A", "B"], ...]} — pairs of layers that never touch.
    if (auto it = j.find("collision"); it != j.end() && it->is_object()) {
        if (auto ig = it->find("ignore"); ig != it->end() && ig->is_array())
            for (auto& pair : *ig) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    log::warnf("{}: collision.ignore: bad pair {}", file, pair.dump());
                    continue;
                }
                int a = nameToLayer(pair[0].get<std::string>()), b = nameToLayer(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    log::warnf("{}: collision.ignore: unknown layer in {}", file, pair.dump());
                    continue;
                }
                setLayersCollide(a, b, false);
            }
    }
    if (auto it = j.find("sortingLayers"); it != j.end() && it->is_array()) {
        // The file's list replaces the old one, but "Default" must exist: ["Back", "Front"]
        // becomes Default, Back, Front, while ["Back", "Default"] keeps its order.
        sortingLayers_.clear();
        for (auto& s : *it)
            if (s.is_string())
                sortingLayers_.push_back(s.get<std::string>());
        if (sortingLayerIndex("Default") < 0)
            sortingLayers_.insert(sortingLayers_.begin(), "Default");
    }
    if (auto it = j.find("tags"); it != j.end() && it->is_array()) {
        // Tags are added to the built-in ones, not replaced. The set starts with the present tags,
        // so it drops repeats of those as well as repeats within the file.
        std::unordered_set<std::string> seen(tags_.begin(), tags_.end());
        for (auto& s : *it)
            if (s.is_string() && seen.insert(s.get<std::string>()).second)
                tags_.push_back(s.get<std::string>());
    }
    if (auto it = j.find("scenes"); it != j.end() && it->is_array()) {
        scenes_.clear();
        for (auto& s : *it) {
            if (!s.is_string())
                continue;
            std::string path = s.get<std::string>();
            // The scene's name is the file name without folder and extension: "scenes/level1.json"
            // gives "level1".
            std::string name = std::filesystem::path(path).stem().string();
            scenes_.push_back({name, path});
        }
    }
    if (auto it = j.find("fixedStep"); it != j.end()) {
        // Anything but a number becomes 0, which lies below the minimum, so it takes the warning
        // branch and the current step stays.
        const double f = it->is_number() ? it->get<double>() : 0.0;
        if (f >= kMinFixedStep && f <= kMaxFixedStep)
            fixedStep_ = static_cast<float>(f);
        else
            log::warnf("{}: fixedStep must be between {} and {} seconds; using {}", file, kMinFixedStep,
                       kMaxFixedStep, fixedStep_);
    }
}

const std::string& ProjectSettings::layerName(int layer) const {
    // The method returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount)
        return none;
    return layers_[static_cast<std::size_t>(layer)];
}

int ProjectSettings::nameToLayer(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1 and not the first unnamed layer.
    for (int i = 0; i < kLayerCount; ++i)
        if (!layers_[static_cast<std::size_t>(i)].empty() && layers_[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

std::uint32_t ProjectSettings::layerMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0)
            mask |= 1u << l;
    // Layers 0 and 3 give 1 | 8 = 9; no known name gives 0.
    return mask;
}

bool ProjectSettings::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount)
        return false;
    return (collide_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void ProjectSettings::setLayersCollide(int a, int b, bool collide) {
    // Writes both halves to keep the matrix symmetric: ignoring 2 and 5 clears bit 5 of row 2 and
    // bit 2 of row 5. Both indexes must lie in 0..31, which loadJson ensures before it calls.
    auto set = [&](int x, int y) {
        auto& m = collide_[static_cast<std::size_t>(x)];
        m = collide ? (m | (1u << y)) : (m & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

void ProjectSettings::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount)
        layers_[static_cast<std::size_t>(layer)] = std::move(name);
}

int ProjectSettings::sortingLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == name)
            return static_cast<int>(i);
    return -1;
}

const ProjectSettings::SceneEntry* ProjectSettings::sceneByName(std::string_view name) const {
    // The pointer returned refers into scenes_, so it holds only until the build list is replaced.
    for (auto& s : scenes_)
        if (s.name == name || s.path == name)
            return &s;
    return nullptr;
}

} // namespace tobbin
