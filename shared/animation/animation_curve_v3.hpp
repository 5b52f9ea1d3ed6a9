#pragma once
// Three keyframed curves evaluated together as a 3D vector (positions, rotations and scales of small
// animations). In data: {"_curves": [x keys, y keys, z keys]}.

#include "engine/anim/keyframe_curve.hpp"

#include <array>
#include <glm/vec3.hpp>

namespace Quendle::Tools::Property {

class AnimationCurveV3 {
public:
    // Each curve from (0, 0) to (1, 1) with flat tangents.
    AnimationCurveV3();

    std::array<tobbin::KeyframeCurve, 3> _curves;
    tobbin::KeyframeCurve& x() { return _curves[0]; }
    tobbin::KeyframeCurve& y() { return _curves[1]; }
    tobbin::KeyframeCurve& z() { return _curves[2]; }

    glm::vec3 Evaluate(float time) const;
    // The value of each curve's last key (0 for a curve without keys).
    glm::vec3 LastPosition() const;
};

} // namespace Quendle::Tools::Property

template <> struct tobbin::Codec<Quendle::Tools::Property::AnimationCurveV3> {
    static std::string kind() { return "curve3"; }
    static void load(Quendle::Tools::Property::AnimationCurveV3& v, const nlohmann::json& j,
                     LoadContext& ctx);
    static nlohmann::json save(const Quendle::Tools::Property::AnimationCurveV3& v);
    static void remap(Quendle::Tools::Property::AnimationCurveV3&, const RemapContext&) {}
};
