#pragma once
// Animator controllers: parameters, layers of states, transitions between them and the clips the states
// play. A controller is a shared asset (JSON under data/anim/):
//
//   {"parameters": [{"name": "Open", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 0}],
//    "clips": {"Closed": {...clip...}, "Opening": {...}},
//    "layers": [{"name": "Base", "default": "Closed",
//                "states": [{"name": "Closed", "clip": "Closed"},
//                           {"name": "Opening", "clip": "Opening", "loop": false, "tag": "Busy", "speed":
//                           1}],
//                "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"param": "Open"}],
//                                 "duration": 0.25},
//                                {"from": "Opening", "to": "Open", "exitTime": 1},
//                                {"from": "any", "to": "Closed", "conditions": [{"param": "Speed", "less":
//                                0}]}]}]}
//
// A state's clip names an entry of "clips" or a clip file ("anim/shared/Wobble.json"). Conditions:
// {"param": P} (trigger set or bool true), {"param": P, "is": false}, {"param": P, "greater": x},
// "less", "equals", "notEqual". A transition needs conditions, an exit time (normalised time of the source
// state), or both; "duration" is in seconds, "offset" the normalised start time in the destination,
// "consumeTriggers" (default true) resets the triggers of its conditions when it is taken, and an any-state
// transition goes to its own destination again only with "canTransitionToSelf".

#include "engine/anim/clip.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tobbin {

// The numbers are the ones callers use to name parameter types.
enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; // ints and flags are stored as floats (0/1 for flags and triggers)
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    bool holds(float value) const;
};

struct AnimatorTransition {
    int from = -1; // -1: from any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0; // seconds
    float offset = 0;   // normalised start time in the destination
    bool consumeTriggers = true;
    bool canTransitionToSelf = false;
};

// A (path, property) pair animated by some clip of the controller.
struct AnimatorChannel {
    std::string path;
    AnimProperty property;
};

struct AnimatorState {
    std::string name;     // short name, unique in its layer
    std::string fullName; // "Layer.State"
    std::string tag;
    std::shared_ptr<const AnimationClip>
        clip; // may be null: the state then lasts one second and animates nothing
    std::vector<std::uint16_t> curveChannels; // channel of each curve of the clip
    float speed = 1;
    bool loop = true;
    std::vector<int> transitions; // indices into the layer's transitions leaving this state

    float clipLength() const;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyState; // indices of the transitions from any state
};

class AnimatorController {
public:
    std::string path;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorChannel> channels;

    int findParameter(std::string_view name) const;
    // A state of a layer by short or full name, or -1.
    int findState(int layer, std::string_view name) const;
    // True the first time for each key (warnings that would otherwise repeat every frame).
    bool firstTime(std::string_view key) const;

    // A controller file under data/; nullptr when it cannot be read at all. Faults inside are reported with
    // the file and the place, and the faulty part is left out.
    static std::shared_ptr<AnimatorController> loadAsset(const std::string& path);
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& j, const std::string& file);

private:
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace tobbin
