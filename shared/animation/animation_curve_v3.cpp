/*
 * Evaluates three independent keyframe curves at one time to form a vector, and converts them to
 * and from a JSON array in x, y, z order.
 */
#include "shared/animation/animation_curve_v3.hpp"

namespace Quendle::Tools::Property {

AnimationCurveV3::AnimationCurveV3() {
    for (auto& c : _curves)
        c = tobbin::KeyframeCurve({{0, 0}, {1, 1}});
}

glm::vec3 AnimationCurveV3::Evaluate(float time) const {
    return {_curves[0].evaluate(time), _curves[1].evaluate(time), _curves[2].evaluate(time)};
}

// Each axis reads its own last key, so curves ending at times 1, 2 and 3 still give one vector of
// final values.
glm::vec3 AnimationCurveV3::LastPosition() const {
    glm::vec3 out(0.0f);
    for (int i = 0; i < 3; ++i)
        if (!_curves[static_cast<std::size_t>(i)].keys().empty())
            out[i] = _curves[static_cast<std::size_t>(i)].keys().back().value;
    return out;
}

} // namespace Quendle::Tools::Property

namespace tobbin {
using Quendle::Tools::Property::AnimationCurveV3;

void Codec<AnimationCurveV3>::load(AnimationCurveV3& v, const nlohmann::json& j, LoadContext& ctx) {
    const nlohmann::json* curves = j.is_object() && j.contains("_curves") ? &j["_curves"] : nullptr;
    // The shape is checked before a curve is touched, so data without exactly three entries leaves
    // v as it was.
    if (!curves || !curves->is_array() || curves->size() != 3) {
        ctx.warn("expected {\"_curves\": [x keys, y keys, z keys]}");
        return;
    }
    for (std::size_t i = 0; i < 3; ++i)
        Codec<KeyframeCurve>::load(v._curves[i], (*curves)[i], ctx);
}

nlohmann::json Codec<AnimationCurveV3>::save(const AnimationCurveV3& v) {
    auto curves = nlohmann::json::array();
    for (const auto& c : v._curves)
        curves.push_back(Codec<KeyframeCurve>::save(c));
    return {{"_curves", curves}};
}

} // namespace tobbin
