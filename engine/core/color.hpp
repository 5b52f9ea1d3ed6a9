/*
 * Interpolates and tints colours with plain arithmetic that never clamps, so a t of 1.5 between
 * channels 0 and 1 gives 1.5.
 */
#pragma once
// RGBA colour with float channels in 0..1.

namespace tobbin {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

} // namespace tobbin
