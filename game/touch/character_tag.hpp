#pragma once
// Characters are told apart from objects by their tag: it has "Player" in it.

#include "engine/core/game_object.hpp"

#include <string>

namespace Quendle::Tobbinvale {

inline bool IsCharacter(const tobbin::GameObject& go) {
    return go.tag().find("Player") != std::string::npos;
}

} // namespace Quendle::Tobbinvale
