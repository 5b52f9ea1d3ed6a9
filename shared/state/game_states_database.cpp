/*
 * Holds the table of game states and the states listed for each class. Init prepares the table,
 * then checks the default state and the listed states against it; unknown ones are only logged and
 * the data is left as it is.
 */
#include "shared/state/game_states_database.hpp"

#include "engine/core/log.hpp"

#include <algorithm>

namespace Quendle::Tools {

TOBBIN_REGISTER(GameStatesDatabase) {
    t.field("states", &GameStatesDatabase::states);
    t.field("enumCorresp", &GameStatesDatabase::enumCorresp);
    t.field("typeData", &GameStatesDatabase::typeData);
    t.field("defaultState", &GameStatesDatabase::defaultState);
    t.field("IsDefault", &GameStatesDatabase::IsDefault);
}

void GameStatesDatabase::TypeStates::describe(tobbin::RecordBuilder<TypeStates>& b) {
    b.field("type", &TypeStates::type);
    b.field("ids", &TypeStates::ids);
}

void GameStatesDatabase::Init() {
    states.Init();
    const auto& ids = states.GetIds();
    auto known = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (!known(defaultState))
        tobbin::log::warnf("GameStatesDatabase {}: default state '{}' is not in its state table", assetPath(),
                           defaultState);
    for (const TypeStates& entry : typeData)
        for (const std::string& id : entry.ids)
            if (!known(id))
                tobbin::log::warnf("GameStatesDatabase {}: state '{}' of {} is not in its state table",
                                   assetPath(), id, entry.type);
}

// The result is the position in enumCorresp, so reordering that list changes the numbers. With the
// list A, B, the id B gives 1 and an unlisted id gives -1.
int GameStatesDatabase::EnumCorresp(const std::string& id) const {
    auto it = std::find(enumCorresp.begin(), enumCorresp.end(), id);
    return it == enumCorresp.end() ? -1 : static_cast<int>(it - enumCorresp.begin());
}

// The first entry of the type wins. The pointer leads into typeData, so it must not be kept across
// a change to that list.
const std::vector<std::string>* GameStatesDatabase::GetStatesOf(const std::string& type) const {
    for (const TypeStates& entry : typeData)
        if (entry.type == type)
            return &entry.ids;
    return nullptr;
}

} // namespace Quendle::Tools
