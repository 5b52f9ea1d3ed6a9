/*
 * Keeps two caches in step with the entries by comparing lengths before each cached read and
 * rebuilding on a difference, so a table that was never initialised still answers. The default
 * entry is searched in the entries themselves, which needs no cache.
 */
#include "shared/state/guid.hpp"

#include <algorithm>

namespace Quendle::Tools {

void GUID::describe(tobbin::RecordBuilder<GUID>& b) {
    b.field("name", &GUID::name);
    b.field("id", &GUID::id);
}

void GUIDs::describe(tobbin::RecordBuilder<GUIDs>& b) {
    b.field("_data", &GUIDs::_data);
    b.field("_defaultValue", &GUIDs::_defaultValue);
}

void GUIDs::Init() {
    _ids.resize(_data.size());
    _names.resize(_data.size());
    for (std::size_t i = 0; i < _data.size(); ++i) {
        _ids[i] = _data[i].id;
        _names[i] = _data[i].name;
    }
}

const std::vector<std::string>& GUIDs::GetIds() {
    if (_ids.size() != _data.size())
        Init();
    return _ids;
}

const std::vector<std::string>& GUIDs::GetNames() {
    if (_names.size() != _data.size())
        Init();
    return _names;
}

std::string GUIDs::NameFromId(const std::string& id) {
    // Both caches are checked: a stale identifier cache longer than the name cache would otherwise give a
    // position past the names.
    if (!cachesMatch())
        Init();
    auto it = std::find(_ids.begin(), _ids.end(), id);
    if (it == _ids.end())
        return {};
    return _names[static_cast<std::size_t>(it - _ids.begin())];
}

// The pointer aims into _data, so it must not be kept across a change that adds or removes
// entries.
const GUID* GUIDs::DefaultValue() const {
    for (const GUID& g : _data)
        if (g.id == _defaultValue)
            return &g;
    return nullptr;
}

} // namespace Quendle::Tools
