#include "game/workshops/mini_game_data.hpp"

#include "engine/core/random.hpp"

namespace Quendle::Tobbinvale {

namespace {
constexpr tobbin::Color rgb255(float r, float g, float b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}
} // namespace

const std::array<tobbin::Color, 5> MiniGameData::TransitionColors = {
    rgb255(98, 148, 181), rgb255(244, 127, 117), rgb255(236, 80, 3), rgb255(249, 149, 9),
    rgb255(255, 255, 255)};

MiniGameData& MiniGameData::Instance() {
    static MiniGameData instance;
    return instance;
}

tobbin::Color MiniGameData::GetTransitionColor() {
    return TransitionColors[tobbin::Random::get().index(TransitionColors.size())];
}

} // namespace Quendle::Tobbinvale
