#pragma once
// Identifier tables: entries pairing a fixed unique identifier with an editable readable name. References to
// an entry (GUIDSelect) keep only its identifier, so a name can change without breaking them.

#include "engine/core/codecs.hpp"

#include <string>
#include <vector>

namespace Quendle::Tools {

struct GUID {
    std::string name;
    std::string id; // 36-character text form

    const std::string& ID() const { return id; }
    static void describe(tobbin::RecordBuilder<GUID>& b);
};

class GUIDs {
public:
    std::vector<GUID> _data; // in editing order
    std::string _defaultValue;
    // Caches parallel to _data, built by Init (never read from data files). Like the entries they mirror,
    // they are refreshed only when the table's length changes: a renamed entry is seen after the next resize.
    std::vector<std::string> _names;
    std::vector<std::string> _ids;

    void Init();
    const std::vector<std::string>& GetIds();
    const std::vector<std::string>& GetNames();
    // The name of the first entry with this identifier, or empty text.
    std::string NameFromId(const std::string& id);
    // The first entry whose identifier is _defaultValue, or nullptr.
    const GUID* DefaultValue() const;

    static void describe(tobbin::RecordBuilder<GUIDs>& b);

private:
    bool cachesMatch() const { return _ids.size() == _data.size() && _names.size() == _data.size(); }
};

} // namespace Quendle::Tools
