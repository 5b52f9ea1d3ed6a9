#pragma once
// Options shared by the 2D and 3D queries.

#include <cstdint>
#include <limits>

namespace tobbin {

// Whether a query reports trigger colliders: as the engine-wide setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Layer masks: bit n is physics layer n.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Everything but layer 2 ("Ignore Raycast").
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

inline bool inMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

} // namespace tobbin
