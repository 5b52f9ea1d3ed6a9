#pragma once
// A designer's probe: its Log operation writes the constant argument of a call as an information line
// (wire a button's call list to it to see clicks in the log of a headless run).

#include "engine/core/reflection.hpp"

namespace tobbin {

class DebugLog : public Component {
    TOBBIN_TYPE(DebugLog, Component)

    std::string prefix;

    void Log(const std::string& message);
};

} // namespace tobbin
