#pragma once
// The engine's one source of random numbers. Every engine starts it from a seed (EngineConfig::seed, the
// --seed of the command line; a fixed seed for headless runs), so a run draws the same numbers every time.
// Game code draws through Random::get() and never keeps a generator of its own.

#include <cstddef>
#include <cstdint>

namespace tobbin {

class Random {
public:
    // The seed of headless runs and tests when none is given.
    static constexpr std::uint64_t kDefaultSeed = 1;

    explicit Random(std::uint64_t seed = kDefaultSeed) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // 64 uniformly distributed bits.
    std::uint64_t next();
    // A number from min(a, b) up to, but not including, max(a, b); a when the two are equal.
    float uniform(float a, float b);
    // A whole number from min(a, b) to max(a, b), both included.
    int uniformInt(int a, int b);
    // An index below n (0 when n is 0), for picking one of n things.
    std::size_t index(std::size_t n);

    // The running engine's source.
    static Random& get();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
};

} // namespace tobbin
