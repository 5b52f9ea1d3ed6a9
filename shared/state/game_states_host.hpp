#pragma once
// Starts the game-state machine when its scene loads (so that a faulty database shows at start, not at the
// first state-able component) and shows the machine's state in dumps.

#include "engine/core/component.hpp"

namespace Quendle::Tools {

class GameStatesHost : public tobbin::Component {
    TOBBIN_TYPE(GameStatesHost, tobbin::Component)
    void Awake() override;
    void dumpState(nlohmann::json& out) const override;
};

} // namespace Quendle::Tools
