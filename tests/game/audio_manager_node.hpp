#pragma once
// The town's audio manager for a test scene: its reference track "Band" loops muted from the start.

#include <nlohmann/json.hpp>

namespace Quendle::testing {

// With shared sources given (AudioSource components), they sit on a child "Shared" the manager plays through.
inline nlohmann::json audioManagerNode(const nlohmann::json& sharedSources = nullptr) {
    nlohmann::json manager = {{"type", "AudioSourceManager"},
                              {"instrumentRef", {{"ref", "band"}, {"component", "AudioSource"}}}};
    nlohmann::json children = nlohmann::json::array();
    if (!sharedSources.is_null()) {
        manager["Target"] = "shared";
        children.push_back({{"name", "Shared"}, {"id", "shared"}, {"components", sharedSources}});
    }
    children.push_back({{"name", "Band"},
                        {"id", "band"},
                        {"components",
                         {{{"type", "AudioSource"},
                           {"clip", "audio/band_loop.json"},
                           {"loop", true},
                           {"playOnAwake", true},
                           {"mute", true}}}}});
    return {{"name", "Audio"}, {"components", {manager}}, {"children", children}};
}

} // namespace Quendle::testing
