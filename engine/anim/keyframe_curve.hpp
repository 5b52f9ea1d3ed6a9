#pragma once
// A scalar curve of keys with in and out tangents, evaluated by cubic Hermite interpolation between keys and
// held at the first and last values outside them. In data: [[time, value, inTangent, outTangent], …]
// (tangents may be left out: 0).

#include "engine/core/codecs.hpp"

#include <vector>

namespace tobbin {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class KeyframeCurve {
public:
    KeyframeCurve() = default;
    // Keys are kept in time order.
    explicit KeyframeCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void addKey(const Keyframe& key);
    // 0 for a curve without keys.
    float evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

template <> struct Codec<KeyframeCurve> {
    static std::string kind() { return "keyframes"; }
    static void load(KeyframeCurve& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const KeyframeCurve& v);
    static void remap(KeyframeCurve&, const RemapContext&) {}
};

} // namespace tobbin
