#pragma once
// A character's tastes: the foods it loves and hates, and the instrument it plays badly.

#include "engine/core/reflection.hpp"
#include "game/characters/character_enums.hpp"

#include <vector>

namespace Quendle::Tobbinvale {

class CharacterPersonnality : public tobbin::Component {
    TOBBIN_TYPE(CharacterPersonnality, tobbin::Component)
    std::vector<Food> foodLike;
    std::vector<Food> foodDislike;
    MusicalInstrument cantPlayedInstrument = MusicalInstrument::Guitar;

    // 1 when the food named so is liked (that wins), -1 when disliked, else 0.
    int Appreciation(std::string_view foodName) const;
};

} // namespace Quendle::Tobbinvale
