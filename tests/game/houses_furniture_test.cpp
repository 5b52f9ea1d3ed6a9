// Furniture in the houses: inner doors, the fridge, the bins and pre-filling.

#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "game/town/bins.hpp"
#include "game/town/door_open.hpp"
#include "game/town/store_objects.hpp"
#include "tests/game/houses_fixture.hpp"

#include <algorithm>
#include <cstdint>

namespace Quendle::testing {
namespace {

// Traces the lock through two cases: a second touch during the delay, which must be ignored, and a
// door switched off during the delay, which must not stay locked when it comes back.
TEST_F(Houses, InnerDoorsShowWhatIsBehindThemAfterTheirDelayAndNeverLockForEver) {
    scene();
    house().OnTouch();
    settle();
    GameObject& cupboard = *GameObject::find("Cupboard");
    auto& door = doorOf("Cupboard");
    GameObject& box = cupboard.transform().find("Box")->gameObject();
    door.OnTouch();
    door.OnTouch(); // within the delay: no second change
    // Long enough for the delay to pass; IsOpen and the box are read only after it.
    frames(30);
    EXPECT_TRUE(door.IsOpen);
    EXPECT_TRUE(box.activeSelf());
    door.OnTouch();
    frames(2);
    cupboard.setActive(false); // switched off during the delay
    cupboard.setActive(true);
    // Read straight after switching on, with no frame between, so the lock has to be released by
    // the switching itself.
    EXPECT_FALSE(door.LockDoor);
    // The door was open when the cut-off touch came. Had that touch counted as a change, this one
    // would open the door again, so ending closed shows that it did not.
    door.OnTouch();
    frames(30);
    EXPECT_FALSE(door.IsOpen);
    EXPECT_FALSE(box.activeSelf());
}

// Closing a house touches the things listed with it: an open inner door closes, a closed one stays closed.
TEST_F(Houses, ClosingAHouseClosesItsOpenInnerDoorsOnly) {
    scene();
    auto& fridgeDoor = doorOf("Frigo");
    auto& cupboardDoor = doorOf("Cupboard");
    // Both doors must be on the list. If the cupboard were missing from it, its staying closed
    // would prove nothing.
    ASSERT_EQ(house().toCloseToo.size(), 2u);
    house().OnTouch();
    settle();
    fridgeDoor.OnTouch();
    frames(30);
    house().OnTouch();
    // Waits for the inner door's own delay, which starts when the house touches it.
    frames(30);
    EXPECT_FALSE(fridgeDoor.IsOpen);
    EXPECT_FALSE(cupboardDoor.IsOpen);
}

// Follows the banana from the street into the storage and out to the table. The storage count is
// compared with what it was before, so the test does not depend on how much the fridge was
// pre-filled with.
TEST_F(Houses, FoodDroppedIntoTheOpenFridgeIsStoredAndTakenOutAgain) {
    scene({at("characters/Banana", 5, -1.73f)});
    house().OnTouch();
    settle();
    doorOf("Frigo").OnTouch();
    frames(30);
    auto& storage = storageOf("Frigo");
    const std::size_t before = storage.objetsRanges.size();
    // A full fridge would refuse the banana and make the checks below fail for the wrong reason.
    ASSERT_LT(before, 4u) << "room left after the pre-filling";
    GameObject& banana = find("Banana");
    carry(banana, -1.5f, -0.8f);
    EXPECT_TRUE(storage.Contains(&banana));
    // Storing makes the banana a child of the storage and draws it with the furniture; taking it
    // out has to undo both the list entry and the layer.
    EXPECT_EQ(banana.parent(), &storage.gameObject());
    EXPECT_EQ(sortingOf(banana), "HouseFurniture");
    carry(banana, 1.2f, -0.6f); // onto the table
    EXPECT_FALSE(storage.Contains(&banana));
    EXPECT_EQ(layerOf(banana), "ObjetsInside");
    EXPECT_EQ(storage.objetsRanges.size(), before);
}

TEST_F(Houses, PreFilledFurnitureHoldsEachThingOnceAndLogsWhatDoesNotFit) {
    scene({}, "houses/HouseYellow");
    house().OnTouch();
    settle();
    doorOf("Cabinet").OnTouch();
    frames(60);
    auto& storage = storageOf("Cabinet");
    // An ASSERT, because GetObject(0) on the next line needs an entry.
    ASSERT_EQ(storage.objetsRanges.size(), 1u);
    GameObject* nut = storage.GetObject(0);
    EXPECT_EQ(nut->name(), "Nut");
    EXPECT_EQ(nut->transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(storage.getComponent<StoreObjects>()) << "used once";

    // A storage asked to take what it cannot hold says so and goes on.
    GameObject* shelf = GameObject::create("Shelf");
    // Kept off while the components are added and the list is set, so that the filling does not
    // run on an empty list when the shelf wakes.
    shelf->setActive(false);
    auto* r = shelf->addComponent<Rangement>();
    auto* fill = shelf->addComponent<StoreObjects>();
    GameObject* rake = tobbin::Engine::current().resources().prototype("characters/Rake");
    // The rake comes first on purpose: the nut can be stored only if the loop goes on after the
    // refusal, which gives one log line and a count of 1.
    fill->ObjectsForcedStore = {rake, tobbin::Engine::current().resources().prototype("characters/Nut")};
    shelf->setActive(true);
    frames(1);
    EXPECT_TRUE(logs.contains("Error : Shelf cannot contain object Rake (GameObject)"));
    EXPECT_EQ(r->objetsRanges.size(), 1u);
}

// Looks for two outcomes of a random draw over seeds 1 to 39 and stops once both have turned up.
// Reseeding for each box makes a run repeatable.
TEST_F(Houses, RandomFillingCanStoreNothingOrTheSameThingTwice) {
    scene();
    bool empty = false, twice = false;
    for (std::uint64_t seed = 1; seed < 40 && !(empty && twice); ++seed) {
        tobbin::Random::get().reseed(seed);
        GameObject* g = GameObject::create("Box");
        g->setActive(false);
        auto* r = g->addComponent<Rangement>();
        r->isLarge = true;
        // Ten is far above the two candidates, so an empty box comes from the draw and not from
        // the limit.
        r->numberOfObjects = 10;
        auto* fill = g->addComponent<StoreObjects>();
        auto& res = tobbin::Engine::current().resources();
        fill->ObjectsRandomelyStored = {res.prototype("characters/Apple"), res.prototype("characters/Pear")};
        g->setActive(true);
        // Read right after switching on, with no frame run, so the filling has to happen during
        // the switch.
        empty = empty || r->objetsRanges.empty();
        // The size test comes first so that both indexes exist. Names are compared because two
        // copies of one prototype are different objects.
        if (r->objetsRanges.size() == 2 && r->GetObject(0)->name() == r->GetObject(1)->name())
            twice = true;
        tobbin::Destroy(g);
        frames(1);
    }
    EXPECT_TRUE(empty);
    EXPECT_TRUE(twice);
}

// The three tags show that Jetable is the part that counts: food without it is refused, while food
// with it and a bare Jetable are both taken.
TEST_F(Houses, TheRubbishBinTakesFifteenThrowableThingsUntilItIsEmptied) {
    scene({}, "houses/HouseYellow");
    auto& bin = *GameObject::find("RubbishBin")->getComponent<GarbageManager>();
    auto throwable = [](const char* tag) {
        GameObject* g = GameObject::create("Paper");
        g->setTag(tag);
        return g;
    };
    EXPECT_FALSE(bin.TriggerBack(throwable("Food&RangeableSmall"), true));
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(bin.TriggerBack(throwable("Food&Jetable&RangeableSmall"), true)) << i;
    EXPECT_EQ(bin.currentState, 5);
    // The same tag is accepted again after ResetState, so this refusal comes from the bin being
    // full and not from the tag.
    EXPECT_FALSE(bin.TriggerBack(throwable("Jetable"), true));
    bin.ResetState();
    EXPECT_TRUE(bin.TriggerBack(throwable("Jetable"), true));
    EXPECT_EQ(bin.nbObjects, 1);
}

// The yellow house's own rubbish: a thing let go over the bin is taken and counted; the tissue box makes a
// new paper ball on its spot from the kept one, which stays off.
TEST_F(Houses, RubbishInTheYellowHouseGoesInTheBinAndTheTissueBoxMakesMore) {
    scene({}, "houses/HouseYellow");
    house().OnTouch();
    settle();
    frames(30);
    auto& bin = *GameObject::find("RubbishBin")->getComponent<GarbageManager>();
    // Searches by tag at each call, so the counts below reflect what is in the scene at that
    // moment.
    const auto loose = [] { return GameObject::findGameObjectsWithTag("Jetable&RangeableSmall"); };
    ASSERT_EQ(loose().size(), 2u) << "paper ball and bottle";
    GameObject* ball = nullptr;
    for (GameObject* g : loose())
        if (g->name() == "PaperBall")
            ball = g;
    ASSERT_TRUE(ball);
    // The bin destroys what it takes, which would leave the plain pointer dangling; the Ref turns
    // false instead and can still be tested.
    tobbin::Ref<GameObject> taken(ball);
    carry(*ball, 1.6f, -1.4f, 60);
    EXPECT_FALSE(taken);
    EXPECT_EQ(bin.nbObjects, 1);
    ASSERT_EQ(loose().size(), 1u);

    tap(-1.75f, -1.78f);
    frames(2);
    const auto now = loose();
    ASSERT_EQ(now.size(), 2u);
    // One of the two is the bottle, and the order of the search is not relied on, so the ball is
    // picked by name.
    GameObject* made = now[0]->name() == "PaperBall" ? now[0] : now[1];
    ASSERT_EQ(made->name(), "PaperBall");
    EXPECT_NEAR(made->transform().position().x, -1.35f, 0.05f);
    EXPECT_GT(made->transform().position().y, -1.6f) << "made beside the box, above the floor";
    EXPECT_FALSE(
        GameObject::find("TissueBox")->getComponent<JetableSource>()->original->gameObject().activeSelf());
    tap(-1.75f, -1.78f);
    // The bottle and two copies make three; the kept ball is switched off and does not show up in
    // the search.
    EXPECT_EQ(loose().size(), 3u) << "the kept one is still there to copy";

    // However often it is tapped, the box keeps at most four of its balls about; one in the bin makes room.
    const auto balls = [&] {
        const auto all = loose();
        return std::count_if(all.begin(), all.end(), [](GameObject* g) { return g->name() == "PaperBall"; });
    };
    // There are two balls before this loop, so six taps without a limit would make eight.
    for (int i = 0; i < 6; ++i)
        tap(-1.75f, -1.78f);
    frames(2);
    ASSERT_EQ(balls(), 4);
    carry(*made, 1.6f, -1.4f, 60);
    ASSERT_EQ(balls(), 3);
    tap(-1.75f, -1.78f);
    EXPECT_EQ(balls(), 4);
}

TEST_F(Houses, TheFoodBinSwallowsFoodLetGoOverIt) {
    scene({at("characters/Apple", 5, -1.73f), at("characters/Rake", 6, -1.73f)});
    house().OnTouch();
    settle();
    GameObject& apple = find("Apple");
    carry(apple, -0.55f, -0.9f, 10);
    carry(apple, -0.55f, -1.0f, 60); // let go again inside, right over the bin
    // Asks GameObject::find for the pointer, because the fixture's find dereferences its result
    // and could not report a missing apple.
    EXPECT_FALSE(GameObject::find("Apple"));
    carry(find("Rake"), -0.55f, -1.0f, 60);
    EXPECT_TRUE(GameObject::find("Rake")) << "not food";
}

} // namespace
} // namespace Quendle::testing
