#pragma once
// Identifier tables kept in data assets (data/resources/GUIDData/), and references to one of their entries.

#include "shared/core/scriptable_override.hpp"
#include "shared/state/guid.hpp"

namespace Quendle::Tools {

class GUIDData : public ScriptableOverride<GUIDData> {
    TOBBIN_TYPE(GUIDData, ScriptableOverrideBase)
    GUIDs data;

    void Init() override { data.Init(); }
    const std::vector<std::string>& GetIds() { return data.GetIds(); }
    const std::vector<std::string>& GetNames() { return data.GetNames(); }
    std::string NameFromId(const std::string& id) { return data.NameFromId(id); }
};

// A reference to an entry: its table (empty: the default GUIDData asset) and the entry's identifier.
struct GUIDSelect {
    tobbin::Ref<GUIDData> data;
    std::string value;

    virtual ~GUIDSelect() = default;
    // The entry's name, or empty text when the identifier is not in the table or there is no table at all.
    virtual std::string Name() const;
    static void describe(tobbin::RecordBuilder<GUIDSelect>& b);

protected:
    static std::string lookUp(GUIDData* table, const std::string& id);
};

// The same reference under another type name (data written for either loads into both).
struct GUIDSelectOverride : GUIDSelect {
    std::string Name() const override { return lookUp(data.get(), value); }
    static void describe(tobbin::RecordBuilder<GUIDSelectOverride>& b);
};

} // namespace Quendle::Tools
