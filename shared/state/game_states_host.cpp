/*
 * Asks for the GameStates instance when the component awakes; a dump looks the machine up through
 * the environment instead, and writes a null database when machine or database is missing.
 */
#include "shared/state/game_states_host.hpp"

#include "shared/state/game_states.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(GameStatesHost) {}

void GameStatesHost::Awake() {
    GameStates::Instance();
}

void GameStatesHost::dumpState(nlohmann::json& out) const {
    auto* states = ManagedEnvironment::Instance().get<GameStates>();
    GameStatesDatabase* db = states ? states->gameStateData() : nullptr;
    if (!db) {
        out["database"] = nullptr;
        return;
    }
    out["database"] = db->assetPath();
    out["currentState"] = states->currentState;
    out["currentName"] = db->states.NameFromId(states->currentState);
    out["isDefault"] = states->currentState == db->defaultState;
    // Counts list entries, not distinct objects: one present in the lists of two states adds two.
    std::size_t registered = 0;
    for (const auto& [id, list] : states->objects)
        registered += list.size();
    out["registered"] = registered;
}

} // namespace Quendle::Tools
