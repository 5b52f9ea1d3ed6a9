#pragma once
// Animation clips: keyed curves on properties of the animated object and its children, and events that
// call an operation by name on the animated object.
//
//   {"length": 1.0,
//    "curves": [{"path": "", "property": "position.y", "keys": [[0, 0], [0.5, 0.3], [1, 0]]},
//               {"path": "Arm", "property": "rotation", "keys": [[0, -10], [1, 10]]},
//               {"path": "Lamp", "property": "active", "keys": [[0, false], [0.5, true]]},
//               {"path": "", "property": "sprite", "keys": [[0, "art/a.svg"], [0.5, "art/b.svg"]]},
//               {"path": "", "property": "color.a", "keys": [[0, 1], [1, 0]], "interpolation": "step"}],
//    "events": [{"time": 0.5, "op": "Ring", "arg": 2}]}
//
// Properties: position, rotation (Euler degrees; a single number is the z angle), scale (a single number
// scales x, y and z), each also per axis ("position.x"); active (child objects' active flag); sprite (an
// asset path); color (or "color.r" … "color.a"). Numbers interpolate linearly unless "interpolation" is
// "step"; active and sprite keys always hold until the next key.

#include "engine/core/value.hpp"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace tobbin {

enum class AnimProperty : std::uint8_t { Position, Rotation, Scale, Active, Sprite, Color };

struct AnimationCurve {
    std::string path; // child path from the animated object; empty for the object itself
    AnimProperty property = AnimProperty::Position;
    std::uint8_t mask = 0; // which of the four components (x, y, z, w) the keys set
    bool step = false;
    std::vector<float> times;
    std::vector<glm::vec4> values;
    std::vector<std::string> sprites; // sprite keys: the asset path of each key

    // Index of the last key at or before t (0 before the first key).
    std::size_t keyAt(float t) const;
    glm::vec4 sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string op;
    Value arg;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // sorted by time

    // A clip file under data/ (JSON as above); nullptr when it cannot be read.
    static std::shared_ptr<AnimationClip> loadAsset(const std::string& path);
    // A clip from its description; faults are logged with file and where, and the faulty curve or event is
    // left out.
    static std::shared_ptr<AnimationClip> parse(const nlohmann::json& j, std::string name,
                                                const std::string& file, const std::string& where);
};

} // namespace tobbin
