#pragma once
// A constant argument of an operation called by name (messages, designer call lists, animation events).

#include "engine/core/object.hpp"

#include <string>
#include <variant>

namespace tobbin {

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

} // namespace tobbin
