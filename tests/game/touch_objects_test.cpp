/*
 * Loads small scenes of touchable objects, feeds them scripted finger records and checks the
 * subscriptions, body state, layers and positions that result. The usual path is scene(), then
 * play() to queue the records, then frames() to step the engine up to the moment under test. The
 * first number of a record is the frame counted from its play() call, so the number of frames
 * stepped decides whether an assertion sees a held or a released object. Throw estimation and
 * depth ordering are called directly, without any touch.
 */
#include "engine/input/input_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/touch/depth.hpp"
#include "game/touch/drag.hpp"
#include "game/touch/order_me.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
using namespace Tobbinvale;
using tobbin::GameObject;

// Counts what a drag-able base receives.
class DragCounter : public IDragableMono {
    TOBBIN_TYPE(DragCounter, IDragableMono)
    int presses = 0, drags = 0, releases = 0;
    // Not forwarded to the base, unlike the other two. The subscriptions are still made, so they
    // do not depend on this override.
    void OnPress(PointerData&) override { ++presses; }
    void OnDrag(PointerData& d) override {
        ++drags;
        IDragableMono::OnDrag(d);
    }
    void OnRelease(PointerData& d) override {
        ++releases;
        IDragableMono::OnRelease(d);
    }
};
TOBBIN_REGISTER(DragCounter) {}

namespace {

class TouchObjects : public SharedTest {
public:
    // Takes the array by value because it appends the camera and the dispatcher to it. The one
    // frame stepped here comes before any script, so play() starts on a scene that has already
    // run.
    void scene(nlohmann::json objects) {
        objects.push_back(cameraNode());
        objects.push_back({{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}}}}});
        loadJson({{"objects", objects}});
        frames(1);
    }
    // Both inserts go to the front, so the final order is renderer, collider, then the caller's
    // components. The sorting layer is fixed while the physics layer follows the argument, which
    // lets a test tell whether something changed the sorting.
    static nlohmann::json thing(const char* name, nlohmann::json comps, const char* layer = "ObjectOutside") {
        comps.insert(comps.begin(), nlohmann::json{{"type", "BoxCollider2D"}, {"size", {1, 1}}});
        comps.insert(comps.begin(),
                     nlohmann::json{{"type", "SpriteRenderer"}, {"sortingLayerName", "ObjectOutside"}});
        return {{"name", name}, {"layer", layer}, {"components", comps}};
    }
    // The named object must exist, since the result of the search is dereferenced at once.
    template <class T> T* get(const char* name) { return GameObject::find(name)->getComponent<T>(); }
    Tools::TouchEventManager* manager() { return Tools::TouchEventManager::Instance(); }
};

TEST_F(TouchObjects, TheBasesSubscribePerPressAndLeaveOnRelease) {
    scene({thing("Toy", {{{"type", "DragCounter"}}})});
    // Two fingers on the same object: subscribed twice; the first finger lifted releases everything.
    play({{1, finger("began", 640, 360, 0)},
          {1, finger("began", 650, 360, 1)},
          {2, finger("moved", 700, 360, 0)},
          {3, finger("ended", 700, 360, 0)}});
    // Plays the two presses and the move. The release in frame 3 is still to come, so the checks
    // that follow see both subscriptions alive.
    frames(2);
    auto* c = get<DragCounter>("Toy");
    EXPECT_EQ(c->presses, 2);
    EXPECT_EQ(manager()->OnRelease.size(), 2u);
    // Only finger 0 moved, but finger 1 is still down and produces a record too: 2 records times 2
    // subscriptions makes 4.
    EXPECT_EQ(c->drags, 4); // two records (one per finger), each delivered to both subscriptions
    ASSERT_TRUE(c->pointerData());
    frames(1);
    EXPECT_EQ(c->releases, 2); // one release record, delivered once per subscription
    EXPECT_TRUE(manager()->OnRelease.empty());
    EXPECT_TRUE(manager()->OnDrag.empty());
    EXPECT_FALSE(c->pointerData());
}

TEST_F(TouchObjects, DragStartsOnlyPastTheDeadZoneAndRestoresTheBody) {
    scene({thing("Crate", {{{"type", "Rigidbody2D"}, {"gravityScale", 0}}, {{"type", "IsDragDrop"}}})});
    auto* d = get<IsDragDrop>("Crate");
    int starts = 0, moves = 0, ends = 0;
    d->dragStartCallBack.add([&] { ++starts; });
    d->dragInProgressCallBack.add([&] { ++moves; });
    d->dragEndCallBack.add([&] { ++ends; });
    play({{1, finger("began", 640, 360)},
          {2, finger("moved", 660, 360)}, // exactly the dead zone: no drag
          {3, finger("moved", 661, 360)}, // one pixel more: the pivot jumps under the finger
          {4, finger("ended", 661, 360)}});
    frames(2);
    // The press alone makes the body kinematic; the drag itself has not begun, because 660 - 640 =
    // 20 pixels does not exceed the dead zone.
    EXPECT_TRUE(get<tobbin::Rigidbody2D>("Crate")->isKinematic());
    EXPECT_FALSE(d->draging());
    EXPECT_FLOAT_EQ(d->transform().position().x, 0);
    frames(1);
    EXPECT_TRUE(d->draging());
    // The object covers the whole 21 pixels from the press, not just the one beyond the dead zone.
    // At 100 pixels per unit that is 0.21.
    EXPECT_NEAR(d->transform().position().x, 0.21f, 1e-4);
    frames(1);
    EXPECT_EQ(std::make_tuple(starts, moves, ends), std::make_tuple(1, 1, 1));
    EXPECT_FALSE(get<tobbin::Rigidbody2D>("Crate")->isKinematic());

    // A tap only ends.
    play({{1, finger("began", 661, 360)}, {2, finger("ended", 661, 360)}});
    frames(3);
    // The counters run on from the first gesture, so the tap adds one end and neither a start nor
    // a move.
    EXPECT_EQ(std::make_tuple(starts, moves, ends), std::make_tuple(1, 1, 2));
}

TEST_F(TouchObjects, ThrowVelocityFromTheBufferedSamples) {
    scene({thing("Ball", {{{"type", "Rigidbody2D"}}, {{"type", "ApplyVelocityOnDrag"}}})});
    auto* a = get<ApplyVelocityOnDrag>("Ball");
    struct Case {
        float speed;
        int samples;
        // The expected throw is a fifth of the finger's speed: 30 / 5 = 6. For 80 the result 16 is
        // cut to 10, while -80 gives the full -16. A single sample yields half as much, 30 / 10 =
        // 3, and no samples yield zero.
        glm::vec2 expected;
    };
    // Samples every 1/60 s of a finger moving steadily; the release comes 1/60 s after the last sample.
    for (Case c : {Case{30, 4, {6, 0}}, Case{80, 4, {10, 0}}, Case{-80, 4, {-16, 0}}, Case{30, 3, {6, 0}},
                   Case{30, 1, {3, 0}}, Case{30, 0, {0, 0}}}) {
        a->savedPosition.clear();
        const double dt = 1.0 / 60.0;
        for (int i = 0; i < c.samples; ++i) {
            // The buffer is a flat list of pairs, first the time as a double, then the position as
            // a vec2. Both entries must be added together and in this order.
            a->savedPosition.emplace_back(i * dt);
            a->savedPosition.emplace_back(glm::vec2(c.speed * static_cast<float>(i * dt), 0));
        }
        const double now = c.samples * dt;
        glm::vec2 v = a->Estimate(now, {c.speed * static_cast<float>(now), 0});
        EXPECT_NEAR(v.x, c.expected.x, 1e-3) << c.speed << " with " << c.samples << " samples";
        EXPECT_NEAR(v.y, 0, 1e-6);
    }
    // Two samples at the same time add nothing for the second.
    a->savedPosition = {0.0, glm::vec2(0, 0), 0.0, glm::vec2(5, 0)};
    // With the second sample ignored, the finger went from 0 to 3 in 0.1 s, which is 30 units per
    // second, and the single-sample result of 3 applies again.
    EXPECT_NEAR(a->Estimate(0.1, {3, 0}).x, 3, 1e-4);
    // Samples tens of decimal places apart (a finger far off the screen) give no throw instead of an
    // infinite one.
    a->savedPosition = {0.0,      glm::vec2(4.5e37f, 1), 1.0 / 60, glm::vec2(4.5e37f, 1.5f),
                        2.0 / 60, glm::vec2(0, 2)};
    const glm::vec2 far = a->Estimate(3.0 / 60, {0, 2.5f});
    EXPECT_EQ(far.x, 0);
    // The axes are judged separately. Here y rises by 0.5 every 1/60 s, or 30 units per second,
    // and still gives 30 / 5 = 6 although x was dropped.
    EXPECT_NEAR(far.y, 6, 1e-3);
}

struct OrderCase {
    const char* layer;
    bool isChar;
    const char* pressedLayer;   // physics layer while held
    const char* pressedSorting; // sorting layer while held
    const char* releasedSorting;
    // Null means that the child is expected on pressedLayer like its parent.
    const char* childLayer = nullptr; // while held, when it differs from the object's
};

class OrderTable : public TouchObjects, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTable, PressAndReleaseMoveTheThingToTheLayersOfItsPlace) {
    const OrderCase& c = GetParam();
    nlohmann::json om = {{"type", "OrderMe"}, {"isChar", c.isChar}};
    nlohmann::json toy = thing("Thing", {{{"type", "Rigidbody2D"}, {"gravityScale", 0}}, om}, c.layer);
    // The child starts on the same physics layer as its parent, so the test can see whether a
    // change of layer reaches it.
    toy["children"] = {{{"name", "Arm"},
                        {"layer", c.layer},
                        {"components", {{{"type", "SpriteRenderer"}, {"sortingLayerName", "Default"}}}}}};
    scene({toy});
    auto& project = engine->project();
    GameObject* g = GameObject::find("Thing");
    auto sorting = [&] { return g->getComponent<tobbin::SpriteRenderer>()->sortingLayerName; };
    // Frame 2 has no record, so stepping two frames stops while the finger is still down; the
    // third frame releases it.
    play({{1, finger("began", 640, 360)}, {3, finger("ended", 640, 360)}});
    frames(2);
    EXPECT_EQ(project.layerName(g->layer()), c.pressedLayer);
    EXPECT_EQ(project.layerName(g->transform().child(0)->gameObject().layer()),
              c.childLayer ? c.childLayer : c.pressedLayer);
    EXPECT_EQ(sorting(), c.pressedSorting);
    EXPECT_FALSE(get<tobbin::Rigidbody2D>("Thing")->simulated());
    frames(1);
    EXPECT_EQ(sorting(), c.releasedSorting);
    EXPECT_TRUE(get<tobbin::Rigidbody2D>("Thing")->simulated()); // also for a thing that is neither kind
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.layer;
}

// The layer name becomes the test's name, so it must be unique among the rows and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Layers, OrderTable,
    ::testing::Values(
        OrderCase{"ObjectOutside", false, "ObjectOutside", "DragnDrop", "ObjectOutside"},
        OrderCase{"ObjetsInside", false, "ObjetsInside", "DragnDrop", "ObjetsInside"},
        OrderCase{"CharacterInside", true, "CharacterOutside", "DragnDrop", "CharacterOutside"},
        OrderCase{"CharacterOutside", true, "CharacterOutside", "DragnDrop", "CharacterOutside"},
        OrderCase{"Car", true, "CharacterOutside", "DragnDrop", "CharacterOutside"},
        // Placed on a house: the object alone is reclassified first.
        OrderCase{"HouseOutside", true, "CharacterOutside", "DragnDrop", "CharacterOutside", "HouseOutside"},
        // Not a place in the table: nothing changes, not even while held.
        OrderCase{"Grass", false, "Grass", "ObjectOutside", "ObjectOutside"}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.layer); });

// Pressed by two fingers at once, then let go: the body ends as it was before the first press.
TEST_F(TouchObjects, TwoFingersOnOneThingLeaveItsBodyAsItWas) {
    struct Case {
        const char* what;
        nlohmann::json components;
        // The kinematic case catches a release that simply makes every body dynamic instead of
        // restoring what it was.
        bool kinematicBefore;
    };
    const nlohmann::json drag = {{"type", "IsDragDrop"}}, lift = {{"type", "ObjectTouch"}},
                         thrower = {{"type", "ApplyVelocityOnDrag"}};
    const Case cases[] = {
        {"drag only", {drag}, false},
        {"drag only, kinematic body", {drag}, true},
        {"drag and lift", {drag, lift}, false},
        {"drag and throw", {drag, thrower}, false},
        {"drag, lift and throw", {drag, lift, thrower}, false},
    };
    for (const Case& c : cases) {
        restart();
        nlohmann::json comps = {{{"type", "Rigidbody2D"},
                                 {"gravityScale", 0},
                                 {"bodyType", c.kinematicBefore ? "Kinematic" : "Dynamic"}}};
        for (auto& k : c.components)
            comps.push_back(k);
        scene({thing("Crate", comps)});
        // The second press arrives when the first has already changed the body. If that press
        // saved the state again, the held state would be taken for the original and come back
        // after the last release.
        play({{1, finger("began", 640, 360, 0)},
              {2, finger("began", 650, 360, 1)},
              {4, finger("ended", 640, 360, 0)},
              {5, finger("ended", 650, 360, 1)}});
        frames(7);
        EXPECT_EQ(get<tobbin::Rigidbody2D>("Crate")->isKinematic(), c.kinematicBefore) << c.what;
        EXPECT_TRUE(manager()->OnDrag.empty()) << c.what;
    }
}

TEST_F(TouchObjects, ALiftedThingStandsUprightUnderATiltedParent) {
    nlohmann::json toy = thing("Toy", {{{"type", "ObjectTouch"}}});
    scene({{{"name", "Shelf"}, {"rotation", {0, 0, 30}}, {"children", {toy}}}});
    GameObject* g = GameObject::find("Shelf/Toy");
    // Guards against an empty pass: the toy has to inherit the shelf's tilt, 30 degrees or about
    // 0.52 radians, before the lift can be seen to remove it.
    ASSERT_GT(std::abs(glm::eulerAngles(g->transform().rotation()).z), 0.1f);
    play({{1, finger("began", 640, 360)}, {3, finger("ended", 640, 360)}});
    // Stops before the release in frame 3, so the rotation is checked while the toy is held.
    frames(2);
    EXPECT_NEAR(glm::eulerAngles(g->transform().rotation()).z, 0, 1e-4f);
}

// Releasing the held things while the dispatcher goes away creates no stand-in with default settings, so
// the next scene's configured dispatcher is the one used.
TEST_F(TouchObjects, ReleasesDuringTheDispatchersEndCreateNoStandIn) {
    loadJson({{"objects",
               {cameraNode(),
                thing("Toy", {{{"type", "DragCounter"}}}),
                {{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}}}}}}}},
             "Street");
    frames(1);
    play({{1, finger("began", 640, 360)}});
    frames(2);
    ASSERT_EQ(manager()->OnRelease.size(), 1u);
    // The script never lifts the finger, so the toy is still subscribed when this load replaces
    // its scene.
    loadJson({{"objects",
               {cameraNode(),
                {{"name", "Touch2"},
                 {"components", {{{"type", "TouchEventManager"}, {"triggerTouchable", true}}}}}}}},
             "Next", tobbin::LoadSceneMode::Single);
    frames(1);
    EXPECT_EQ(GameObject::find("[SINGLETON]TouchEventManager"), nullptr);
    // Only the dispatcher in the second scene sets this flag, so reading it back shows which one
    // Instance() returns.
    EXPECT_TRUE(manager()->triggerTouchable);
}

TEST_F(TouchObjects, ThingsSinkInWaterButCharactersDoNot) {
    nlohmann::json water = {{"name", "Pond"},
                            {"tag", "Water"},
                            {"position", {0, -3, 0}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {10, 1}}}}}};
    nlohmann::json crate = thing("Crate", {{{"type", "Rigidbody2D"}}, {{"type", "OrderMe"}}});
    crate["children"] = {
        {{"name", "Lid"}, {"components", {{{"type", "SpriteRenderer"}, {"sortingOrder", 3}}}}}};
    nlohmann::json hero =
        thing("Hero", {{{"type", "Rigidbody2D"}}, {{"type", "OrderMe"}}}, "CharacterOutside");
    // The hero differs from the crate in tag and physics layer; neither sets isChar. At x = 3 it
    // is still above the pond, which spans -5 to 5.
    hero["tag"] = "Player";
    hero["position"] = {3, 0, 0};
    scene({water, crate, hero});
    // Set to a value other than zero after loading, so that the 0 expected below can only come
    // from sinking.
    get<tobbin::SpriteRenderer>("Crate")->sortingOrder = 7;
    frames(90);
    EXPECT_EQ(get<tobbin::SpriteRenderer>("Crate")->sortingLayerName, "Background");
    EXPECT_EQ(get<tobbin::SpriteRenderer>("Crate")->sortingOrder, 0);
    EXPECT_EQ(GameObject::find("Crate/Lid")->getComponent<tobbin::SpriteRenderer>()->sortingLayerName,
              "Background");
    // thing() gave the hero the sorting layer ObjectOutside, so this also shows that it took on
    // the one matching its physics layer.
    EXPECT_EQ(get<tobbin::SpriteRenderer>("Hero")->sortingLayerName, "CharacterOutside");
}

TEST_F(TouchObjects, ZOrderFollowsTheLayerAndWritesOnlyWhenNeeded) {
    GameObject* g = GameObject::create("Thing");
    g->setLayer(engine->project().nameToLayer("CharacterOutside"));
    g->transform().setPosition({2, 3, 7});
    ZOrder::Instance().OrderOnZ(g);
    EXPECT_EQ(g->transform().position(), glm::vec3(2, 3, -10));
    // The version changes when the transform is written, so an equal number after the second call
    // shows that a z already in place is not written again.
    auto version = g->transform().version();
    ZOrder::Instance().OrderOnZ(g);
    EXPECT_EQ(g->transform().version(), version);
    g->setLayer(30); // beyond the table: left alone
    ZOrder::Instance().OrderOnZ(g);
    EXPECT_EQ(g->transform().position().z, -10);
}

} // namespace
} // namespace Quendle::testing
