#pragma once
// The game-state table and, for classes of state-able components, the states in which they are enabled
// (data/resources/GameStatesDatabase/).

#include "shared/core/scriptable_override.hpp"
#include "shared/state/guid.hpp"

namespace Quendle::Tools {

class GameStatesDatabase : public ScriptableOverride<GameStatesDatabase> {
    TOBBIN_TYPE(GameStatesDatabase, ScriptableOverrideBase)
    struct TypeStates {
        std::string type; // the class's full name, namespaces joined by dots
        std::vector<std::string> ids;
        static void describe(tobbin::RecordBuilder<TypeStates>& b);
    };

    GUIDs states;
    std::vector<std::string> enumCorresp; // state identifiers in the order of a code enumeration
    std::vector<TypeStates> typeData;
    std::string defaultState;

    // Builds the state table's caches and warns about identifiers that are not in it.
    void Init() override;
    // Position of the identifier in enumCorresp, or -1.
    int EnumCorresp(const std::string& id) const;
    // The states of the first entry for this full class name, or nullptr when the class is not listed.
    const std::vector<std::string>* GetStatesOf(const std::string& type) const;
    const std::vector<std::string>& GetIds() { return states.GetIds(); }
    const std::vector<std::string>& GetNames() { return states.GetNames(); }
};

} // namespace Quendle::Tools
