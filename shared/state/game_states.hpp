#pragma once
// The in-memory game-state machine: the current state of the default GameStatesDatabase, and the state-able
// components registered for each state, enabled only in the states their class is listed for.

#include "shared/core/singleton.hpp"
#include "shared/state/game_states_database.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Quendle::Tools {

class StateAble;

class GameStates : public Singleton<GameStates> {
public:
    std::string currentState;
    // One list per state of the database, in table order.
    std::vector<std::pair<std::string, std::vector<tobbin::Ref<StateAble>>>> objects;

    GameStatesDatabase* gameStateData() const { return data_.get(); }

    void Init() override;
    // Disables the current state's components, then enables the new state's. An identifier that is not in
    // the state table is refused with a warning and changes nothing.
    void ChangeState(const std::string& newState);
    void Register(StateAble* obj, const std::vector<std::string>* states);
    void Unregister(StateAble* obj, const std::vector<std::string>* states);
    // Enables the component when its class is listed for the current state, disables it otherwise.
    void RefreshState(StateAble& obj);

    // The registered list of a state, or nullptr when the identifier is not a state of the table.
    std::vector<tobbin::Ref<StateAble>>* listOf(const std::string& state);
    std::string describe() const override;

private:
    tobbin::Ref<GameStatesDatabase> data_;
};

} // namespace Quendle::Tools
