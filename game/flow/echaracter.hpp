/*
 * Gives each character value an explicit number and pairs the same six names with their values as
 * text, so a new character has to be added both to the enum and to the list.
 */
#pragma once
// The playable characters; the town's character objects carry these names.

#include "engine/core/codecs.hpp"

namespace Quendle::Tobbinvale {

enum class Echaracter { Tobbin = 0, Ecureuil = 1, Lapin = 2, Renard = 3, Cochon = 4, None = 5 };

} // namespace Quendle::Tobbinvale

TOBBIN_ENUM(Quendle::Tobbinvale::Echaracter, {"Tobbin", Quendle::Tobbinvale::Echaracter::Tobbin},
            {"Ecureuil", Quendle::Tobbinvale::Echaracter::Ecureuil},
            {"Lapin", Quendle::Tobbinvale::Echaracter::Lapin},
            {"Renard", Quendle::Tobbinvale::Echaracter::Renard},
            {"Cochon", Quendle::Tobbinvale::Echaracter::Cochon},
            {"None", Quendle::Tobbinvale::Echaracter::None})
