/*
 * Works out which entry indices one Play call uses, reading and, in Loop mode, advancing the
 * caller's position.
 */
#include "shared/audio/controller.hpp"

#include "engine/core/random.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(Controller) {
    t.field("playMode", &Controller::playMode);
}

std::vector<int> Controller::Picks(Mode mode, int n, int& positionPlay) {
    if (n <= 0)
        return {};
    switch (mode) {
    case Mode::Random:
        return {static_cast<int>(tobbin::Random::get().index(static_cast<std::size_t>(n)))};
    case Mode::Loop:
        // The second modulo wraps a negative position: with n = 3, 2 gives 0 and −5 gives 2.
        positionPlay = ((positionPlay + 1) % n + n) % n;
        return {positionPlay};
    case Mode::All:
        return Every(n);
    case Mode::Position:
        // The clamped value is not written back to positionPlay.
        return {std::clamp(positionPlay, 0, n - 1)};
    }
    return {};
}

std::vector<int> Controller::Every(int n) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i)
        all.push_back(i);
    return all;
}

} // namespace Quendle::Tools
