/*
 * Binds identifier tables and references to their data fields, and turns a reference into a name
 * through one shared lookup.
 */
#include "shared/state/guid_data.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(GUIDData) {
    t.field("data", &GUIDData::data);
    t.field("IsDefault", &GUIDData::IsDefault);
}

void GUIDSelect::describe(tobbin::RecordBuilder<GUIDSelect>& b) {
    b.field("data", &GUIDSelect::data);
    b.field("value", &GUIDSelect::value);
}

// The members belong to GUIDSelect, so their pointers have the base's type; naming the value type
// explicitly lets them convert to pointers to members of the derived record.
void GUIDSelectOverride::describe(tobbin::RecordBuilder<GUIDSelectOverride>& b) {
    b.template field<tobbin::Ref<GUIDData>>("data", &GUIDSelect::data);
    b.template field<std::string>("value", &GUIDSelect::value);
}

std::string GUIDSelect::Name() const {
    return lookUp(data.get(), value);
}

std::string GUIDSelect::lookUp(GUIDData* table, const std::string& id) {
    if (!table)
        table = GUIDData::GetDefaultData();
    return table ? table->NameFromId(id) : std::string();
}

} // namespace Quendle::Tools
