/*
 * Keeps scalar keys in time order and blends between neighbours with cubic Hermite polynomials.
 * The constructor sorts and addKey inserts in place; evaluate depends on that order for its early
 * exits and its binary search. Loading drops malformed keys one by one, and saving writes all four
 * numbers of each key.
 */
#include "engine/anim/keyframe_curve.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

KeyframeCurve::KeyframeCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void KeyframeCurve::addKey(const Keyframe& key) {
    // upper_bound places a new key after those of equal time, matching the stable sort in the
    // constructor.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float KeyframeCurve::evaluate(float time) const {
    if (keys_.empty())
        return 0;
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The two early returns leave only times strictly inside the curve, so next is neither begin
    // nor end and both neighbours exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time; // > 0: a.time <= time < b.time
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor span. Keys (0, 0) and (2, 4) with
    // zero tangents give 2 at time 1; an outTangent of 2 on the first adds 0.125 * 2 * 2 = 0.5.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

void Codec<KeyframeCurve>::load(KeyframeCurve& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.warn("expected a list of keys [time, value, inTangent, outTangent]");
        // Leaves v as it was, whereas a list replaces it even if none of its keys is accepted.
        return;
    }
    std::vector<Keyframe> keys;
    for (const auto& k : j) {
        const bool numbers = k.is_array() && std::all_of(k.begin(), k.end(), [](const nlohmann::json& n) {
                                 return n.is_number() && std::isfinite(n.get<double>());
                             });
        // all_of accepts an empty array, so the size test is what refuses [].
        if (!numbers || k.size() < 2 || k.size() > 4) {
            ctx.warn("a key must be [time, value] or [time, value, inTangent, outTangent] of finite numbers, "
                     "not " +
                     k.dump());
            continue;
        }
        Keyframe key{k[0].get<float>(), k[1].get<float>()};
        if (k.size() > 2)
            key.inTangent = k[2].get<float>();
        if (k.size() > 3)
            key.outTangent = k[3].get<float>();
        keys.push_back(key);
    }
    v = KeyframeCurve(std::move(keys));
}

nlohmann::json Codec<KeyframeCurve>::save(const KeyframeCurve& v) {
    auto out = nlohmann::json::array();
    for (const Keyframe& k : v.keys())
        out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
}

} // namespace tobbin
