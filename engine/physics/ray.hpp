#pragma once

#include <glm/vec3.hpp>

namespace tobbin {

// A ray in world space. Cameras produce one per screen point; the physics queries consume it.
// The direction need not be normalised: queries measure distances along it in world units.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

} // namespace tobbin
