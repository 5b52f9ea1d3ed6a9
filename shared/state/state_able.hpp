#pragma once
// Base of components that are enabled only in the game states listed for their class (by its full name) in
// the default GameStatesDatabase. Subclasses that override Awake or OnDestroy call the base first.

#include "engine/core/component.hpp"

#include <string>
#include <vector>

namespace Quendle::Tools {

class StateAble : public tobbin::Component {
    TOBBIN_TYPE(StateAble, tobbin::Component)
    // Registers with the game states at the first activation.
    void Awake() override;
    // Unregisters, without starting a state machine when there is none (shutdown, closed environment).
    void OnDestroy() override;

    // The states listed for this class: empty without a database, nullptr when the class is not listed.
    const std::vector<std::string>* GetStates() const;
    virtual void OnStateEnable(const std::string& oldState);
    virtual void OnStateDisable(const std::string& newState);
};

} // namespace Quendle::Tools
