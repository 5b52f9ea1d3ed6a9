/*
 * Checks how an identifier is turned into a name, first through references to a table asset and
 * then on bare GUIDs values. The reference tests vary which table should answer: the reference's
 * own, the default one when it has none or its table was destroyed, or no table at all. The last
 * two tests fill a GUIDs value directly, because its cached id and name lists depend on the order
 * of edits and lookups.
 */
#include "shared/state/guid_data.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <set>

namespace Quendle::testing {
using namespace Tools;

namespace {

class Identifiers : public SharedTest {
public:
    // A table asset of its own, outside the packaged resources.
    GUIDData* ownTable(std::vector<GUID> entries) {
        // The entries go in before Init, so that it runs on the filled table.
        auto* t = engine->resources().create<GUIDData>();
        t->data._data = std::move(entries);
        t->Init();
        return t;
    }
    // Returns the first match, or an empty string when no entry has the name, so callers must
    // check the result before using it as an identifier.
    static std::string idOf(GUIDData& table, const std::string& name) {
        for (const GUID& g : table.data._data)
            if (g.name == name)
                return g.id;
        return {};
    }
};

TEST_F(Identifiers, TheDefaultTableHoldsUniqueStandardIdentifiers) {
    GUIDData* table = GUIDData::GetDefaultData();
    ASSERT_NE(table, nullptr);
    std::set<std::string> ids, names;
    for (const GUID& g : table->data._data) {
        EXPECT_EQ(g.ID().size(), 36u) << g.name;
        EXPECT_EQ(g.ID().find_first_not_of("0123456789abcdef-"), std::string::npos) << g.name;
        ids.insert(g.ID());
        names.insert(g.name);
    }
    // The sets drop duplicates, so their sizes equal the table's only if no identifier and no name
    // occurs twice.
    EXPECT_EQ(ids.size(), table->data._data.size());
    EXPECT_EQ(names.size(), table->data._data.size());
    for (const char* speaker : {"Voice", "Ambience", "Jingle"})
        EXPECT_TRUE(names.count(speaker)) << speaker;
    ASSERT_NE(table->data.DefaultValue(), nullptr);
    EXPECT_EQ(table->GetIds().size(), table->data._data.size());
    EXPECT_EQ(table->GetNames().front(), table->data._data.front().name);
}

TEST_F(Identifiers, AReferenceNamesItsEntryInItsOwnOrTheDefaultTable) {
    GUIDData& shared = *GUIDData::GetDefaultData();
    GUIDData* own = ownTable({{"Honk", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"}});
    const std::string quack = idOf(shared, "Quack");
    ASSERT_FALSE(quack.empty());

    struct Case {
        const char* what;
        GUIDData* table;
        std::string value;
        const char* name;
    };
    // The second row is the telling one: a table that is set but lacks the identifier gives an
    // empty name, with no second look in the default table.
    const Case cases[] = {
        {"own table", own, "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "Honk"},
        {"own table, entry of the default one", own, quack, ""},
        {"no table: the default one", nullptr, quack, "Quack"},
        {"absent identifier", nullptr, "not-an-id", ""},
        {"empty identifier", own, "", ""},
    };
    for (const Case& c : cases) {
        GUIDSelect plain;
        plain.data = tobbin::Ref<GUIDData>(c.table);
        plain.value = c.value;
        GUIDSelectOverride over;
        over.data = plain.data;
        over.value = c.value;
        const GUIDSelect& asBase = over;
        EXPECT_EQ(plain.Name(), c.name) << c.what;
        EXPECT_EQ(asBase.Name(), c.name) << c.what;
    }

    // A destroyed table reads as none: the default table answers.
    GUIDSelect ref;
    ref.data = tobbin::Ref<GUIDData>(own);
    // The same pair of own table and Quack's identifier gave an empty name above, so getting
    // "Quack" now can only come from the table being gone.
    ref.value = quack;
    engine->resources().destroy(*own);
    EXPECT_EQ(ref.Name(), "Quack");
}

TEST_F(Identifiers, WithoutAnyDefaultTableANameIsEmpty) {
    startIn("shared_core"); // no GUIDData assets
    ASSERT_EQ(GUIDData::GetDefaultData(), nullptr);
    GUIDSelectOverride ref;
    ref.value = "4b84aae5-eb90-4ec2-a92e-17eab089d68a";
    EXPECT_EQ(ref.Name(), "");
    EXPECT_EQ(GUIDSelect().Name(), "");
}

TEST_F(Identifiers, StaleCachesAreRebuiltBeforeAPositionIsRead) {
    GUIDs table;
    table._data = {{"A", "id-a"}, {"B", "id-b"}};
    // Caches left from a three-entry table: identifiers longer than the names, names of the right length.
    table._ids = {"id-x", "id-y", "id-b"};
    table._names = {"X", "Y"};
    // In the stale ids "id-b" is at position 2, past the end of the two names. After the rebuild
    // it is at position 1, which gives "B". "id-x" would still have found "X" in the old lists.
    EXPECT_EQ(table.NameFromId("id-b"), "B");
    EXPECT_EQ(table.NameFromId("id-x"), "");

    // Renames are seen only once the table's length changes.
    table._data[0].name = "A2";
    EXPECT_EQ(table.NameFromId("id-a"), "A");
    table._data.push_back({"C", "id-c"});
    EXPECT_EQ(table.NameFromId("id-a"), "A2");
    EXPECT_EQ(table.GetIds().back(), "id-c");
}

TEST_F(Identifiers, CachesAreNotReadFromDataFiles) {
    struct Ctx : tobbin::LoadContext {
        tobbin::Object* resolve(const nlohmann::json&,
                                const std::function<tobbin::Object*(tobbin::GameObject&)>&) override {
            return nullptr;
        }
    } ctx;
    GUIDs table;
    // Both caches have one entry, just like _data, so their lengths would look right. Had they
    // been loaded, "id-a" would give "stale" rather than "A".
    tobbin::Codec<GUIDs>::load(
        table, {{"_data", {{{"name", "A"}, {"id", "id-a"}}}}, {"_names", {"stale"}}, {"_ids", {"id-a"}}},
        ctx);
    EXPECT_TRUE(logs.contains("unknown field '_names'"));
    EXPECT_EQ(table.NameFromId("id-a"), "A");
}

} // namespace
} // namespace Quendle::testing
