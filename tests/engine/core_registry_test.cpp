// Walks every registered type of the linked program (engine, shared and game layers, and the tests' own).
#include "engine/core/dump.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/resources.hpp"
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

#include <map>
#include <set>

namespace tobbin::testing {
namespace {

// Starts every test in an empty active scene, which createAll needs as the place for its component
// holders.
class Registry : public EngineTest {
public:
    static bool isComponent(const TypeInfo& t) { return t.isA(Component::staticType()); }
    static bool isAsset(const TypeInfo& t) { return t.isA(DataAsset::staticType()); }

    // An instance of every concrete type: components each on their own object in the scene. Handles, as
    // some test components destroy themselves when they wake.
    std::vector<Ref<Object>> createAll() {
        std::vector<Ref<Object>> out;
        for (const TypeInfo* t : TypeInfo::all()) {
            // Types without a create function can't be made on their own. A type that is neither
            // component nor asset passes both branches below, so createAll returns no plain
            // GameObject.
            if (!t->create)
                continue;
            if (isComponent(*t)) {
                // Built outside the scene, then placed: it wakes once the handle is taken.
                GameObject* g = GameObject::createDetached("Holder of " + t->name);
                // The component is added through its type info, the way that needs no C++ type at
                // the call. If it fails, the null goes into the list as an empty handle, which the
                // tests skip.
                Component* c = g->addComponent(*t);
                EXPECT_NE(c, nullptr) << t->name << " was not created";
                out.push_back(c);
                g->moveToScene(engine->scenes().activeScene());
            } else if (isAsset(*t)) {
                DataAsset* a = engine->resources().create(*t);
                EXPECT_NE(a, nullptr) << t->name << " was not created";
                out.push_back(a);
            }
        }
        return out;
    }

    void SetUp() override {
        // The engine must run before a scene can be loaded into it.
        EngineTest::SetUp();
        loadJson(nlohmann::json::object({{"objects", nlohmann::json::array()}}), "Registry",
                 LoadSceneMode::Single);
    }
};

TEST_F(Registry, NamesAreUniqueAndEveryTypeDescendsFromARoot) {
    std::set<std::string> names;
    for (const TypeInfo* t : TypeInfo::all()) {
        // insert reports false for a name that is already in the set, which catches a second type
        // under the same name.
        EXPECT_TRUE(names.insert(t->name).second) << "two types are registered as " << t->name;
        // With two types under one name, the lookup could return only one of them.
        EXPECT_EQ(TypeInfo::find(t->name), t) << t->name;
        EXPECT_TRUE(isComponent(*t) || isAsset(*t) || t == &GameObject::staticType()) << t->name;
        EXPECT_NE(t->isInstance, nullptr) << t->name;
    }
    // The checks in the loop also pass when there is nothing to loop over, so a minimum makes sure
    // that the registry was really filled.
    EXPECT_GT(names.size(), 60u);
}

TEST_F(Registry, EveryConcreteTypeIsCreatedClonedAndDumped) {
    std::vector<Ref<Object>> all = createAll();
    // Lets the components wake and update first, so that they are copied in the state they have in
    // a running scene.
    frames(2);
    for (const Ref<Object>& ref : all) {
        Object* o = ref.get();
        // The component destroyed itself in the meantime, or was never created; createAll has
        // reported the second case.
        if (!o)
            continue;
        const TypeInfo& t = o->type();
        if (auto* c = dynamic_cast<Component*>(o)) {
            GameObject* copy = Instantiate(c->gameObject());
            // Instantiate copies the whole object, so the component that matches c has to be
            // looked up in the copy.
            Component* twin = counterpart(*c, *copy);
            ASSERT_NE(twin, nullptr) << t.name;
            EXPECT_EQ(&twin->type(), &t);
            // Compares the fields as saved data, before another frame can change either side.
            EXPECT_EQ(t.saveFields(*twin), t.saveFields(*c)) << t.name;
            nlohmann::json dumped = dumpObject(*copy);
            EXPECT_TRUE(dumped.dump().find(t.name) != std::string::npos) << t.name << ": " << dumped.dump();
        } else {
            // Assets belong to no object and can't go through Instantiate: a new one is made and
            // filled field by field, with the target as the first argument.
            DataAsset* twin = engine->resources().create(t);
            t.copyFields(*twin, *o);
            EXPECT_EQ(t.saveFields(*twin), t.saveFields(*o)) << t.name;
        }
    }
    // The copies have to live through frames of their own too, and the dump then covers originals
    // and copies together.
    frames(2);
    EXPECT_FALSE(dumpEngine(*engine).is_null());
}

TEST_F(Registry, TypeTestAgreesWithTheCxxRelationForEveryPair) {
    std::vector<Ref<Object>> all = createAll();
    // createAll makes only components and assets, so the third root is added here.
    all.push_back(GameObject::create("Plain"));
    for (const Ref<Object>& ref : all) {
        Object* o = ref.get();
        if (!o)
            continue;
        // isA answers from the type info, isInstance from the object itself. A type registered
        // with the wrong base makes the two disagree, and every object is tried against every
        // type, so a false yes shows up as well as a false no.
        for (const TypeInfo* other : TypeInfo::all())
            EXPECT_EQ(o->type().isA(*other), other->isInstance(*o))
                << o->type().name << " isA " << other->name;
    }
}

TEST_F(Registry, TypeReferenceListsEveryTypeWithItsFieldsDefaultsAndOperations) {
    nlohmann::json ref = describeTypes();
    std::map<std::string, nlohmann::json> byName;
    for (auto& entry : ref["types"])
        byName[entry["name"]] = entry;
    for (const TypeInfo* t : TypeInfo::all()) {
        // Has to come first and stop the test: operator[] below would add an empty entry for a
        // missing name.
        ASSERT_TRUE(byName.contains(t->name)) << t->name;
        EXPECT_EQ(byName[t->name]["fields"].size(), t->fields.size()) << t->name;
        EXPECT_EQ(byName[t->name]["operations"].size(), t->ops.size()) << t->name;
    }
    // Defaults of a concrete type from its own instance, operations with their argument kind.
    const nlohmann::json& probe = byName["Probe"];
    EXPECT_EQ(probe["base"], "Component");
    EXPECT_EQ(probe["fields"][0], nlohmann::json({{"name", "label"}, {"kind", "string"}, {"default", "?"}}));
    EXPECT_EQ(probe["operations"][0], nlohmann::json({{"name", "Hit"}, {"arg", "int"}}));
    // An abstract type takes its defaults from a concrete descendant.
    const nlohmann::json& renderer = byName["Renderer"];
    EXPECT_TRUE(renderer["abstract"].get<bool>());
    EXPECT_EQ(renderer["fields"][0]["default"], "Default");
    // Enumerations that fields use, with their value names.
    ASSERT_TRUE(ref["enums"].is_object());
    for (auto& [name, values] : ref["enums"].items())
        EXPECT_FALSE(values.empty()) << name;
    EXPECT_FALSE(ref["enums"].empty());
}

} // namespace
} // namespace tobbin::testing
