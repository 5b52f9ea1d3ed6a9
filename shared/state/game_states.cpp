/*
 * Switches components on and off as the current state changes. A StateAble registers itself in
 * Awake under the states the database lists for its class, and registration at once brings it in
 * line with the current state. After that, ChangeState works through the lists of the old and the
 * new state. The lists are built by Init, so a component can only be entered in one after Init has
 * found a database.
 */
#include "shared/state/game_states.hpp"

#include "engine/core/log.hpp"
#include "shared/state/state_able.hpp"

#include <algorithm>

namespace Quendle::Tools {

TOBBIN_REGISTER(StateAble) {}

void GameStates::Init() {
    data_ = tobbin::Ref<GameStatesDatabase>(GameStatesDatabase::GetDefaultData());
    if (!data_)
        return;
    currentState = data_->defaultState;
    objects.clear();
    for (const std::string& id : data_->GetIds())
        objects.emplace_back(id, std::vector<tobbin::Ref<StateAble>>{});
}

std::vector<tobbin::Ref<StateAble>>* GameStates::listOf(const std::string& state) {
    for (auto& [id, list] : objects)
        if (id == state)
            return &list;
    return nullptr;
}

void GameStates::Register(StateAble* obj, const std::vector<std::string>* states) {
    // GetStates gives null for a class that has no entry in the database. Such a component is not
    // refreshed either, so it keeps the enabled flag it had.
    if (!states || !obj)
        return;
    // Identifiers outside the state table are skipped, and a component already in a list is not
    // added again, so one change calls it once per list.
    for (const std::string& id : *states)
        if (auto* list = listOf(id); list && std::find(list->begin(), list->end(), obj) == list->end())
            list->emplace_back(obj);
    RefreshState(*obj);
}

void GameStates::Unregister(StateAble* obj, const std::vector<std::string>* states) {
    if (!states || !obj)
        return;
    for (const std::string& id : *states)
        if (auto* list = listOf(id))
            std::erase(*list, obj);
}

void GameStates::RefreshState(StateAble& obj) {
    if (!data_)
        return;
    const std::string type = fullClassName(typeid(obj));
    for (const auto& entry : data_->typeData)
        if (entry.type == type)
            for (const std::string& id : entry.ids)
                if (id == currentState) {
                    // The argument here is the current state itself, while ChangeState passes the
                    // state being left.
                    obj.OnStateEnable(id);
                    return;
                }
    obj.OnStateDisable(currentState);
}

namespace {
// Calls each live component of the list (over a copy: a call may register, unregister or destroy), then
// drops the destroyed ones.
template <class F> void walk(std::vector<tobbin::Ref<StateAble>>* list, F call) {
    if (!list)
        return;
    const auto snapshot = *list;
    for (const auto& ref : snapshot)
        if (StateAble* s = ref.get())
            call(*s);
    std::erase_if(*list, [](const tobbin::Ref<StateAble>& r) { return !r; });
}
} // namespace

void GameStates::ChangeState(const std::string& newState) {
    if (newState == currentState)
        return;
    if (!listOf(newState)) {
        tobbin::log::warnf("GameStates: '{}' is not a game state; staying in '{}'", newState, currentState);
        return;
    }
    // The current state has no list when the database's default is not in its table: nothing to disable.
    walk(listOf(currentState), [&](StateAble& s) { s.OnStateDisable(newState); });
    // The switch happens between the two walks, so disable calls still see the old state and
    // enable calls the new one. Going from A to B, a component listed for both gets
    // OnStateDisable(B), then OnStateEnable(A), and ends up enabled.
    const std::string old = std::exchange(currentState, newState);
    walk(listOf(newState), [&](StateAble& s) { s.OnStateEnable(old); });
}

std::string GameStates::describe() const {
    if (!data_)
        return "GameStates (no database)";
    return "GameStates " + currentState + " (" + data_->states.NameFromId(currentState) + ")";
}

void StateAble::Awake() {
    GameStates::Instance()->Register(this, GetStates());
}

void StateAble::OnDestroy() {
    if (auto* states = ManagedEnvironment::Instance().get<GameStates>())
        states->Unregister(this, GetStates());
}

const std::vector<std::string>* StateAble::GetStates() const {
    static const std::vector<std::string> none;
    GameStates* states = ManagedEnvironment::Instance().get<GameStates>();
    GameStatesDatabase* db = states ? states->gameStateData() : GameStatesDatabase::GetDefaultData();
    if (!db)
        return &none;
    // The lookup uses the run-time class, so a subclass needs its own entry; one for its base
    // class does not count.
    return db->GetStatesOf(fullClassName(typeid(*this)));
}

void StateAble::OnStateEnable(const std::string&) {
    setEnabled(true);
}

void StateAble::OnStateDisable(const std::string&) {
    setEnabled(false);
}

} // namespace Quendle::Tools
