/*
 * Rates a food for a character by looking its name up among the enum names of the liked and then
 * the disliked foods.
 */
#include "game/characters/character_personnality.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(CharacterPersonnality) {
    t.field("foodLike", &CharacterPersonnality::foodLike);
    t.field("foodDislike", &CharacterPersonnality::foodDislike);
    t.field("cantPlayedInstrument", &CharacterPersonnality::cantPlayedInstrument);
}

int CharacterPersonnality::Appreciation(std::string_view foodName) const {
    // Whole names are compared, case included; a name in neither list rates 0.
    auto named = [&](Food f) { return tobbin::enumName(f) == foodName; };
    if (std::any_of(foodLike.begin(), foodLike.end(), named))
        return 1;
    if (std::any_of(foodDislike.begin(), foodDislike.end(), named))
        return -1;
    return 0;
}

} // namespace Quendle::Tobbinvale
