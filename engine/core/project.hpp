#pragma once
// Project settings from data/project.json: physics layers and their collision matrix, sorting layers,
// tags, the scene build list and the fixed step.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin {

class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;
    // The range a fixed step may have (seconds).
    static constexpr double kMinFixedStep = 0.001, kMaxFixedStep = 0.1;

    ProjectSettings();
    // Reads the settings; faults are logged and the defaults kept.
    void load(const std::filesystem::path& file);
    void loadJson(const nlohmann::json& j, const std::string& file);

    // Physics layers.
    const std::string& layerName(int layer) const;
    int nameToLayer(std::string_view name) const; // -1 when unknown
    // Bit mask of the named layers (unknown names are ignored).
    std::uint32_t layerMask(std::initializer_list<std::string_view> names) const;
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    void setLayerName(int layer, std::string name);

    // Sorting layers in drawing order (index 0 is drawn first).
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    int sortingLayerIndex(std::string_view name) const; // -1 when unknown
    void setSortingLayers(std::vector<std::string> names) { sortingLayers_ = std::move(names); }

    const std::vector<std::string>& tags() const { return tags_; }

    // Scene build list: name and path (relative to the data folder), in order.
    struct SceneEntry {
        std::string name;
        std::string path;
    };
    const std::vector<SceneEntry>& buildList() const { return scenes_; }
    const SceneEntry* sceneByName(std::string_view name) const;
    void setBuildList(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }

    float fixedStep() const { return fixedStep_; }

private:
    std::array<std::string, kLayerCount> layers_;
    std::array<std::uint32_t, kLayerCount> collide_;
    std::vector<std::string> sortingLayers_;
    std::vector<std::string> tags_;
    std::vector<SceneEntry> scenes_;
    float fixedStep_ = 0.02f;
};

} // namespace tobbin
