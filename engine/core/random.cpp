#include "engine/core/random.hpp"

#include "engine/core/engine.hpp"

#include <algorithm>
#include <cmath>

namespace tobbin {

Random& Random::get() {
    return Engine::current().random();
}

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    state_ = seed;
}

// SplitMix64: small, fast, and the same sequence on every platform and standard library.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::uniform(float a, float b) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    const float unit = static_cast<float>(next() >> 40) * 0x1p-24f; // 0 <= unit < 1
    const float r = lo + (hi - lo) * unit;
    // Rounding may land on hi itself; hi is excluded.
    return hi > lo && r >= hi ? std::nextafter(hi, lo) : r;
}

int Random::uniformInt(int a, int b) {
    const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

std::size_t Random::index(std::size_t n) {
    return n == 0 ? 0 : static_cast<std::size_t>(next() % n);
}

} // namespace tobbin
