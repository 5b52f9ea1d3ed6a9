/*
 * Loads scenes, templates and assets from a folder of test data and checks what the running engine
 * makes of them. CoreData starts an engine on that folder, and the tests load a scene by name or
 * path, find its objects and read their Probe: labels and references show what was built, hits
 * which messages arrived, and the journal which hooks ran. Palette and Shelf are registered so
 * that data files can fill them. Many expected names and values stand in the data files, so the
 * two must change together. Faults in the data are checked through the captured log.
 */
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/resources.hpp"
#include "tests/engine/core_probe.hpp"
#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {

class Palette : public DataAsset {
    TOBBIN_TYPE(Palette, DataAsset)
    std::string title;
    Color main;
    bool isDefault = false;
};
// These strings are the names that data files use for the fields. A key that a type doesn't list
// is reported as an unknown field.
TOBBIN_REGISTER(Palette) {
    t.field("title", &Palette::title);
    t.field("main", &Palette::main);
    t.field("isDefault", &Palette::isDefault);
}

// Fields of the kinds that can name a template inside them: a list of references, a record's reference
// and a call's target.
struct ShelfSlot {
    Ref<GameObject> prefab;
    // The record isn't registered as a type, so it lists its fields through this function.
    static void describe(RecordBuilder<ShelfSlot>& b) { b.field("prefab", &ShelfSlot::prefab); }
};
class Shelf : public Component {
    TOBBIN_TYPE(Shelf, Component)
    std::vector<Ref<GameObject>> items;
    std::vector<ShelfSlot> slots;
    CallList calls;
};
TOBBIN_REGISTER(Shelf) {
    t.field("items", &Shelf::items);
    t.field("slots", &Shelf::slots);
    t.field("calls", &Shelf::calls);
}

namespace {

class CoreData : public EngineTest {
public:
    // Starts its own engine in place of the base SetUp, as the data folder must be in the
    // configuration before the start.
    void SetUp() override {
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = fixtures() / "core" / "data";
        start(cfg);
        // The journal belongs to the program, not to the engine, so it may still hold lines from
        // an earlier test.
        journal().clear();
    }
    // Gives null both when the object is missing and when it has no Probe, so a test that isn't
    // sure of its scene checks the result first.
    Probe* probe(const char* path) {
        GameObject* g = GameObject::find(path);
        return g ? g->getComponent<Probe>() : nullptr;
    }
};

TEST_F(CoreData, TemplateInstancesTakeOverridesAndKeepReferencesInsideTheCopy) {
    ASSERT_NE(engine->scenes().loadScene("First"), nullptr);
    Probe* lamp = probe("/Lamp A");
    Probe* bulb = probe("/Lamp A/Bulb");
    ASSERT_TRUE(lamp && bulb);
    EXPECT_EQ(bulb->label, "bulb A");
    // The two references run in opposite directions, parent to child and child to parent, so
    // whichever object is made first, one of them names an object that doesn't exist yet. Both
    // must end in this instance and not in the template.
    EXPECT_EQ(lamp->peer.get(), bulb);
    EXPECT_EQ(bulb->target.get(), &lamp->gameObject());
    EXPECT_EQ(lamp->gameObject().layer(), 8);
    EXPECT_FLOAT_EQ(lamp->transform().position().x, 3);
    // The text after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
}

TEST_F(CoreData, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    engine->scenes().loadScene("First");
    Probe* lamp = probe("/Lamp A");
    // Set at run time to an object outside the lamp, so that the copy has one reference of each
    // kind.
    lamp->target = GameObject::find("/Anchor");
    // glm's quaternion takes w first, so this is no rotation.
    GameObject* copy = Instantiate(lamp->gameObject(), glm::vec3(-2, 1, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->name(), "Lamp A(Clone)");
    auto* c = copy->getComponent<Probe>();
    auto* cb = copy->transform().find("Bulb")->gameObject().getComponent<Probe>();
    EXPECT_EQ(c->peer.get(), cb);                            // inside: into the copy
    EXPECT_EQ(cb->target.get(), copy);                       // inside: into the copy
    EXPECT_EQ(c->target.get(), GameObject::find("/Anchor")); // outside: unchanged
    // The original still points to its own bulb: the references were redirected in the copy alone.
    EXPECT_EQ(lamp->peer->label, "bulb A");
    EXPECT_FLOAT_EQ(copy->transform().position().x, -2);
}

TEST_F(CoreData, CopyOfAnInactiveTemplateRunsNoHooksUntilActivated) {
    GameObject* proto = engine->resources().prototype("things/Sleeper");
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->activeInHierarchy());
    GameObject* copy = Instantiate(*proto);
    // Two frames make sure that the hooks aren't merely late.
    frames(2);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(journal().empty());
    // Activation makes up for what was held back: Awake comes now, not when the copy was made, and
    // one frame is enough for the rest of the list.
    copy->setActive(true);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"sleeper.Awake", "sleeper.OnEnable", "sleeper.Start",
                                                   "sleeper.Update", "sleeper.LateUpdate"}));
}

TEST_F(CoreData, SingleLoadsReplaceAllButPersistentObjectsAndAdditiveLoadsAdd) {
    std::vector<std::string> unloaded;
    engine->scenes().sceneUnloaded.add([&](Scene& s) { unloaded.push_back(s.name()); });
    engine->scenes().loadScene("First");
    // Takes the object out of the reach of scene loads. The place where it is kept isn't counted
    // as a scene: the count below is 2, for First and Second.
    DontDestroyOnLoad(GameObject::find("Keeper"));
    engine->scenes().loadScene("Second", LoadSceneMode::Additive);
    EXPECT_EQ(engine->scenes().sceneCount(), 2);
    EXPECT_NE(GameObject::find("Anchor"), nullptr);

    // Second is loaded already and is loaded again: the old one is unloaded along with First and a
    // new one takes its place, so both names are recorded and one scene remains.
    engine->scenes().loadScene("Second", LoadSceneMode::Single);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(engine->scenes().sceneCount(), 1);
    EXPECT_EQ(GameObject::find("Anchor"), nullptr);
    EXPECT_NE(GameObject::find("Keeper"), nullptr);
    EXPECT_NE(GameObject::find("Other"), nullptr);
    EXPECT_EQ(engine->scenes().activeScene()->name(), "Second");
}

TEST_F(CoreData, LoadsSpreadOverFramesReportDoneAndWakeTheSceneAtTheEnd) {
    engine->scenes().loadScene("First");
    auto op = engine->scenes().loadSceneAsync("Second", LoadSceneMode::Single);
    EXPECT_FALSE(op->isDone);
    // The old scene stays in place while the new one is prepared, and goes only by the time the
    // load is done.
    EXPECT_NE(GameObject::find("Anchor"), nullptr);
    int framesTaken = 0;
    // The limit turns a load that never ends into a failed check instead of a test that hangs.
    while (!op->isDone && framesTaken < 10) {
        frames(1);
        ++framesTaken;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_GE(framesTaken, 2);
    EXPECT_EQ(op->scene->name(), "Second");
    EXPECT_EQ(GameObject::find("Anchor"), nullptr);
    EXPECT_NE(std::find(journal().begin(), journal().end(), "other.Awake"), journal().end());
}

TEST_F(CoreData, TemplatesNamedByFieldsAreBuiltBeforeTheFrameThatWakesTheScene) {
    auto op = engine->scenes().loadSceneAsync("Street", LoadSceneMode::Additive);
    std::uint64_t createdInLastFrame = 0;
    for (int f = 0; f < 10 && !op->isDone; ++f) {
        const std::uint64_t before = engine->objectsCreated();
        frames(1);
        // Overwritten in each frame, so after the loop it holds the count for the frame in which
        // the load was done.
        createdInLastFrame = engine->objectsCreated() - before;
    }
    ASSERT_TRUE(op->isDone);
    // The prototypes came earlier, also those named inside lists, records and calls, and by the components
    // that an instance's overrides add or set.
    EXPECT_EQ(createdInLastFrame, 0u);
    Resources& resources = engine->resources();
    GameObject* lamp = resources.prototype("things/Lamp");
    ASSERT_NE(lamp, nullptr);
    // Compares pointers: the field holds the template itself, not a copy, and asking for it again
    // by name gives the same object.
    EXPECT_EQ(probe("/Shop")->target.get(), lamp);
    auto* shelf = GameObject::find("/Market")->getComponent<Shelf>();
    EXPECT_EQ(shelf->items.at(0).get(), resources.prototype("things/Crate"));
    EXPECT_EQ(shelf->slots.at(0).prefab.get(), resources.prototype("things/Cart"));
    EXPECT_EQ(shelf->calls.at(0).target.get(), resources.prototype("things/Bench"));
    EXPECT_EQ(probe("/Square")->target.get(), resources.prototype("things/Sign"));
    EXPECT_EQ(probe("/Square/Bulb/Post")->target.get(), resources.prototype("things/Post"));
    // A missing template is reported once, with the field that names it, as in a load in one go.
    EXPECT_EQ(probe("/Stall")->target.get(), nullptr);
    EXPECT_EQ(logs.count("/Stall:Probe.target: missing template 'things/Nowhere'"), 1);
    EXPECT_EQ(logs.count("no such template"), 1);
}

// Sounds that a scene's fields name are read with the scene file, so that their samples are made in the
// background before the frame that wakes the scene and plays them.
TEST_F(CoreData, ClipsNamedByFieldsAreLoadedBeforeTheFrameThatWakesTheScene) {
    auto op = engine->scenes().loadSceneAsync("scenes/Band.json", LoadSceneMode::Additive);
    bool loadedBeforeWaking = false;
    for (int f = 0; f < 10 && !op->isDone; ++f) {
        // Asked before the frame runs, so the value left after the loop describes the moment just
        // before the frame that woke the scene.
        loadedBeforeWaking = engine->resources().isCached(typeid(AudioClip), "audio/hum.json");
        frames(1);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_TRUE(loadedBeforeWaking);
    AudioSource* band = GameObject::find("Band")->getComponent<AudioSource>();
    EXPECT_TRUE(band->isPlaying());
    EXPECT_NEAR(band->clip->length(), 2.5f, 1e-3); // the note and its release
    // A missing one is reported once, as when it is loaded with the fields.
    EXPECT_EQ(logs.count("audio/nowhere.json"), 1);
}

TEST_F(CoreData, MessagesReachOnlyComponentsWithTheOperation) {
    engine->scenes().loadScene("First");
    GameObject* lamp = GameObject::find("Lamp A");
    // A component without the operation "Hit", which the messages have to pass over.
    lamp->addComponent<Component>();
    lamp->sendMessage("Hit", 2);
    lamp->sendMessage("NoSuchOperation");
    EXPECT_EQ(lamp->getComponent<Probe>()->hits, 2);
    // Starts at the bulb and goes on to its parent: the bulb has 1 and the lamp 2 + 1 = 3. The
    // broadcast then goes down from the lamp and adds 10 to both, giving 13 and 11.
    GameObject::find("Lamp A/Bulb")->sendMessageUpwards("Hit", 1);
    lamp->broadcastMessage("Hit", 10);
    EXPECT_EQ(lamp->getComponent<Probe>()->hits, 13);
    EXPECT_EQ(probe("/Lamp A/Bulb")->hits, 11);

    // The first call goes to a component, the second to the object itself. They leave 13 + 5 = 18
    // hits and an inactive lamp.
    CallList calls = {{Ref<Object>(lamp->getComponent<Probe>()), "Hit", 5},
                      {Ref<Object>(lamp), "SetActive", false}};
    invokeCalls(calls);
    EXPECT_EQ(lamp->getComponent<Probe>()->hits, 18);
    EXPECT_FALSE(lamp->activeSelf());
    lamp->sendMessage("Hit", 1); // inactive objects ignore messages
    EXPECT_EQ(lamp->getComponent<Probe>()->hits, 18);
}

TEST_F(CoreData, MalformedScenesAreReportedWithTheirPlaceAndTheRestLoads) {
    Scene* s = engine->scenes().loadScene("scenes/Broken.json", LoadSceneMode::Additive);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(probe("/Good"), nullptr);
    Probe* bad = probe("/Bad");
    // Stops the test here, as the lines below read through the pointer. The faulty object itself
    // is kept, with its valid fields set and the reference that can't be resolved left empty.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->label, "bad");
    EXPECT_FALSE(bad->peer);
    EXPECT_EQ(GameObject::find("Ghost"), nullptr);
    EXPECT_EQ(logs.count("/Bad: unknown component \"NoSuchComponent\""), 1);
    EXPECT_EQ(logs.count("/Bad:Probe: unknown field 'noSuchField'"), 1);
    EXPECT_EQ(logs.count("missing object 'missing'"), 1);
    EXPECT_EQ(logs.count("missing template 'things/Missing'"), 1);

    // Drops the reports of the first scene, so that the next check sees only those of the second.
    logs.clear();
    // A file that can't be parsed gives no scene at all, unlike one with single wrong entries. The
    // report names file, line and column.
    EXPECT_EQ(engine->scenes().loadScene("scenes/Syntax.json"), nullptr);
    EXPECT_TRUE(logs.contains("Syntax.json:4:25")) << logs.lines().back().text;
    frames(1); // the engine goes on
}

TEST_F(CoreData, DataAssetsOfAClassLoadInFileOrderAndTextResources) {
    auto all = engine->resources().loadAll<Palette>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->title, "warm");
    // Colour channels run from 0 to 1: the byte 0x88 is 136, and 136 / 255 is about 0.53.
    EXPECT_FLOAT_EQ(all[0]->main.g, 0x88 / 255.0f);
    EXPECT_TRUE(all[1]->isDefault);
    // Compares pointers, so a second load with equal contents would fail.
    EXPECT_EQ(engine->resources().loadAll<Palette>()[0], all[0]); // loaded once
    // The text comes back unchanged, with its line end. A missing file gives an empty optional,
    // which can be told from a file without text.
    EXPECT_EQ(engine->resources().loadText("version").value_or(""), "1.2.3\n");
    EXPECT_FALSE(engine->resources().loadText("nothing"));
}

} // namespace
} // namespace tobbin::testing
