// Houses on the real templates: the front fades open and shut, things dropped in go to the inside layers,
// doors inside, the house and its doors across being switched off, the fridge, the bins and pre-filling.

#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/g_season.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/town/bins.hpp"
#include "game/town/door_open.hpp"
#include "game/town/enable_front.hpp"
#include "game/town/inside_outside_detector.hpp"
#include "game/town/open_house.hpp"
#include "game/town/store_objects.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <cmath>

namespace Quendle::testing {
namespace {

using namespace Tobbinvale;
using tobbin::GameObject;

// Fixture for the house tests: it loads a street with one house, finds the house's parts by name,
// plays finger input and runs frames. The accessors search the scene again at each call and
// dereference what they find, so they may be used only after scene() and while the named objects
// can be found. A test that switches the house off takes its references beforehand.
class Houses : public SharedTest {
public:
    // A street block 14 units wide (pavement top at y = 0 - 2) holding the red house at x = 0.
    void scene(nlohmann::json things = nlohmann::json::array(), const char* house = "houses/HouseRed") {
        // The house goes first and sits at the origin, so the positions given to tap and carry can
        // be read relative to it. The other things are appended after it.
        nlohmann::json all = nlohmann::json::array({at(house, 0, 0)});
        for (auto& t : things)
            all.push_back(t);
        loadJson(streetBlock(all));
        // Two frames let the loaded objects start up before a test touches them.
        frames(2);
    }
    // Dereferences without a check, so the name must exist. Tests that expect a thing to be gone
    // call GameObject::find and look at the pointer.
    static GameObject& find(const char* name) { return *GameObject::find(name); }
    // OpenHouse sits on the Door child, not on the root, so touching the house in these tests
    // means touching its door. Both templates used here have to keep the names House and Door.
    static OpenHouse& house() {
        return *GameObject::find("House")->transform().find("Door")->gameObject().getComponent<OpenHouse>();
    }
    static GameObject& front() { return *house().front; }
    // The object above the door. Switching it off takes the door and the rest of the house with
    // it, which the tests on being switched off rely on.
    static GameObject& houseRoot() { return *house().gameObject().parent(); }
    // Finger down, then up at the same point, then three more frames. A state read after a tap is
    // therefore already a few frames into whatever the tap started.
    void tap(float x, float y) {
        play({{1, fingerAtWorld("began", x, y)}, {2, fingerAtWorld("ended", x, y)}});
        frames(3);
    }
    // Picks the thing up and moves it to (x, y), then runs `after` frames more.
    void carry(GameObject& g, float x, float y, int after = 40) {
        // The path starts from where the thing is now, so successive carries can be chained
        // without giving a start point.
        play(carryTo(g.transform().position(), x, y));
        // The steps of the move are added on top, so that `after` counts frames from the moment
        // the thing is let go.
        frames(after + kCarrySteps);
    }
    // Runs until the house rests (open or closed), at most n frames; the frames it took.
    int settle(int n = 300) {
        // A frame runs before the first look, so the result is at least 1. A house already at rest
        // gives 1 straight away, which means that the touch must come before the call.
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (house().houseStatut == EMouvement::Opened || house().houseStatut == EMouvement::Closed)
                return i;
        }
        // Not a frame count: the house was still moving after n frames. Tests that ignore the
        // result check the state instead.
        return -1;
    }
    // Turns the layer index into the project's name for it, so that expectations and failure
    // messages show names and not numbers.
    static std::string layerOf(const GameObject& g) {
        return tobbin::Engine::current().project().layerName(g.layer());
    }
    // The sorting layer decides drawing order and is separate from the object layer in layerOf. It
    // is read from the first sprite found on the thing or below it, so there must be one.
    static std::string sortingOf(const GameObject& g) {
        return g.getComponentInChildren<tobbin::SpriteRenderer>(true)->sortingLayerName;
    }
};

// Goes once round the cycle Closed, Opening, Opened, Closing, Closed with real taps. Touches are
// blocked only while opening; on closing, the front's collider is back at once.
TEST_F(Houses, ATapOnTheFrontFadesItOutAndTheDoorClosesItAgain) {
    scene();
    OpenHouse& h = house();
    auto* detector = h.detector.get();
    // Stops here on a null, since HouseOpen is read through this pointer several times below.
    ASSERT_TRUE(detector);
    tap(1.5f, 0); // on the wall, away from the door
    EXPECT_EQ(h.houseStatut, EMouvement::Opening);
    EXPECT_TRUE(detector->HouseOpen);
    EXPECT_FALSE(h.collider->enabled()) << "no touches while it fades";
    EXPECT_FALSE(front().getComponent<tobbin::Collider2D>()->enabled());
    // Colliders are off during the fade, so this tap must not reverse it.
    tap(1.5f, 0); // ignored while opening
    EXPECT_EQ(h.houseStatut, EMouvement::Opening);
    const int frames = settle();
    EXPECT_EQ(h.houseStatut, EMouvement::Opened);
    // The bounds ask for a visible but short fade. A result of -1 for a fade that never ends fails
    // the lower one.
    EXPECT_GT(frames, 3);
    EXPECT_LT(frames, 60);
    EXPECT_FALSE(front().activeSelf());
    // Opened is reached once the value is 0.2 or lower, without waiting for 0, and the front is
    // switched off at that point.
    EXPECT_LE(h.colorValue, 0.2f);
    EXPECT_TRUE(h.collider->enabled());
    // The door moves to the inside sorting layer while the house is open and back outside as soon
    // as closing starts, so it is drawn with whichever side is showing.
    EXPECT_EQ(h.doorRenderer->sortingLayerName, "HouseInside");
    EXPECT_TRUE(h.animationTouch->val);

    tap(0, -1.2f); // the door itself
    EXPECT_EQ(h.houseStatut, EMouvement::Closing);
    EXPECT_TRUE(front().activeSelf());
    EXPECT_FALSE(detector->HouseOpen);
    EXPECT_TRUE(front().getComponent<tobbin::Collider2D>()->enabled());
    EXPECT_EQ(h.doorRenderer->sortingLayerName, "HouseOutside");
    settle();
    EXPECT_EQ(h.houseStatut, EMouvement::Closed);
    // The value comes to rest close to 1, so the wall is compared with it and not with an exact 1.
    EXPECT_GE(h.colorValue, 0.999f);
    // The whole front shares one material, faded with it.
    auto* wall = front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    EXPECT_NEAR(wall->tint().a, h.colorValue, 1e-4);
}

// Guards the edge value 0 for the smoothing time. The limit of five frames makes a stuck fade come
// back as -1, which fails the check.
TEST_F(Houses, AZeroSmoothingTimeStillFinishesTheFade) {
    scene();
    house().smoothTime = 0;
    house().OnTouch();
    EXPECT_GT(settle(5), 0);
    EXPECT_EQ(house().houseStatut, EMouvement::Opened);
}

// Tells apart the object with the FX name, whose own renderer is passed over, and its child, which
// is painted like the rest of the front. Skipping the whole branch would leave the pane solid
// while the wall around it fades.
TEST_F(Houses, AFrontChildNamedFxKeepsItsOwnMaterialButItsChildrenFade) {
    scene();
    GameObject* fx = GameObject::create("FX_WindowsLit");
    fx->addComponent<tobbin::SpriteRenderer>();
    fx->transform().setParent(&front().transform(), false);
    GameObject* pane = GameObject::create("Pane");
    pane->addComponent<tobbin::SpriteRenderer>();
    pane->transform().setParent(&fx->transform(), false);
    // The touch comes after the new children are in place, and by three frames later the shared
    // material must have reached the pane.
    house().OnTouch();
    frames(3);
    auto* wall = front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    EXPECT_EQ(pane->getComponent<tobbin::SpriteRenderer>()->sharedMaterial(), wall->sharedMaterial());
    EXPECT_NE(fx->getComponent<tobbin::SpriteRenderer>()->sharedMaterial(), wall->sharedMaterial());
    EXPECT_LT(wall->tint().a, 1);
}

// Covers the same drop with the house closed and open, then closing over the character, then
// taking it out. Layer and sorting layer have to agree at both ends.
TEST_F(Houses, ACharacterDroppedIntoAnOpenHouseGoesInsideStaysThereWhenItClosesAndComesOut) {
    scene({at("characters/Lapin", 5, -1.45f)});
    GameObject& lapin = find("Lapin");
    carry(lapin, -0.6f, -0.5f); // the house is closed: it stays in the street
    EXPECT_EQ(layerOf(lapin), "CharacterOutside");
    // Out of the area again, so that the detector sees a new entry once HouseOpen is true.
    carry(lapin, 5, -1.2f);
    house().OnTouch();
    settle();
    carry(lapin, -0.6f, -0.5f);
    EXPECT_EQ(layerOf(lapin), "CharacterInside");
    EXPECT_EQ(sortingOf(lapin), "CharacterInside");
    // A child on the character's own layer has to follow it inside.
    EXPECT_EQ(layerOf(lapin.transform().find("TriggerPlayer")->gameObject()), "CharacterInside");
    // Going inside also puts the character at a fixed depth of -6, whatever its x and y.
    EXPECT_FLOAT_EQ(lapin.transform().position().z, -6);

    house().OnTouch(); // closing over it keeps it inside, hidden by the front
    settle();
    EXPECT_EQ(layerOf(lapin), "CharacterInside");
    // Opened again before the character is lifted out, since the front covers it while the house
    // is closed.
    house().OnTouch();
    settle();
    carry(lapin, 5, -1.2f); // taken out of the open house
    EXPECT_EQ(layerOf(lapin), "CharacterOutside");
    EXPECT_EQ(sortingOf(lapin), "CharacterOutside");
    // The release list must be empty at the end, so that a later release does not act on a thing
    // that has already been put down.
    EXPECT_TRUE(Tools::TouchEventManager::Instance()->OnRelease.empty());
}

// Entering and leaving the area, layer by layer (a thing entering is moved only while the house is open).
TEST_F(Houses, TheDetectorMovesEachKindOfThingByItsLayer) {
    scene();
    auto& d = *house().detector;
    const auto& project = tobbin::Engine::current().project();
    // Makes the smallest thing the detector can judge: a layer, a sprite whose sorting layer can
    // be read back, and optionally ObjectAttach and a parent.
    auto make = [&](const char* layer, bool attach, GameObject* parent = nullptr) {
        GameObject* g = GameObject::create("Thing");
        g->setLayer(project.nameToLayer(layer));
        g->addComponent<tobbin::SpriteRenderer>();
        if (attach)
            g->addComponent<ObjectAttach>();
        if (parent)
            g->transform().setParent(&parent->transform(), false);
        return g;
    };
    auto* area = d.getComponent<tobbin::Collider2D>();
    // Hands the collider straight to the detector, so no physics step or overlap is needed and the
    // outcome rests on the thing's setup alone.
    auto enter = [&](GameObject* g) {
        auto* c = g->addComponent<tobbin::BoxCollider2D>();
        c->setIsTrigger(true);
        d.OnTriggerEnter2D(*c);
        return c;
    };
    (void)area;
    // Read the rows against the first: closing the house, leaving out ObjectAttach or using the
    // HouseOutside layer each stops the move. CharacterOutside and ObjectOutside have separate
    // inside layers.
    struct Case {
        const char* layer;
        bool attach, open;
        const char* layerAfter;
    } cases[] = {{"CharacterOutside", true, true, "CharacterInside"},
                 {"CharacterOutside", true, false, "CharacterOutside"},
                 {"CharacterOutside", false, true, "CharacterOutside"},
                 {"ObjectOutside", true, true, "ObjetsInside"},
                 {"HouseOutside", true, true, "HouseOutside"}};
    for (auto& c : cases) {
        // Written directly so that open and closed can be tried row by row without waiting for
        // fades.
        d.HouseOpen = c.open;
        GameObject* g = make(c.layer, c.attach);
        enter(g);
        EXPECT_EQ(layerOf(*g), c.layerAfter) << c.layer << " open " << c.open;
    }
    d.HouseOpen = true;
    // A plain part takes the thing it belongs to inside; a plain part at the root does nothing.
    GameObject* owner = make("ObjectOutside", true);
    // The part itself cannot be moved, having no ObjectAttach, but it stands for its parent, which
    // can. Children keep their layer unless it equals the one the parent had, so DefaultOutside
    // stays as it is.
    GameObject* part = make("DefaultOutside", false, owner);
    enter(part);
    EXPECT_EQ(layerOf(*owner), "ObjetsInside");
    EXPECT_EQ(layerOf(*part), "DefaultOutside") << "only layers equal to the thing's own move";
    // No owner above it and no ObjectAttach on it: the call must get through this without
    // dereferencing a null.
    enter(make("DefaultOutside", false));

    // Leaving maps each inside layer back to its outside one. A dragged thing keeps the drag
    // sorting layer so that it stays in front while it is held, although its object layer changes
    // at once.
    struct Exit {
        const char* layer;
        bool dragged;
        const char* layerAfter;
        const char* sorting;
    } exits[] = {{"CharacterInside", false, "CharacterOutside", "CharacterOutside"},
                 {"CharacterInside", true, "CharacterOutside", "DragnDrop"},
                 {"ObjetsInside", false, "ObjectOutside", "ObjectOutside"},
                 {"DefaultInside", false, "DefaultOutside", "Default"},
                 {"Car", false, "Car", "Default"}};
    for (auto& e : exits) {
        GameObject* g = make(e.layer, true);
        // Set before the exit call, because the detector reads it there to choose the sorting
        // layer.
        g->getComponent<ObjectAttach>()->IsDraging = e.dragged;
        d.OnTriggerExit2D(*g->addComponent<tobbin::BoxCollider2D>());
        EXPECT_EQ(layerOf(*g), e.layerAfter) << e.layer;
        EXPECT_EQ(g->getComponent<tobbin::SpriteRenderer>()->sortingLayerName, e.sorting) << e.layer;
    }
}

// The toggle, not houseStatut, is what tells a returning house whether it was open. It is set by
// hand because OnTouch is called here without the tap that would flip it.
TEST_F(Houses, AHouseLeftOpenComesBackOpenWithoutAFade) {
    scene();
    OpenHouse& h = house();
    GameObject& root = houseRoot();
    h.OnTouch();
    h.animationTouch->val = true; // the door's toggle, as a tap on it flips it
    settle();
    root.setActive(false);
    root.setActive(true);
    // A passing state straight after switching on; three frames later it must have become Opened.
    EXPECT_EQ(h.houseStatut, EMouvement::Closing);
    frames(3);
    EXPECT_EQ(h.houseStatut, EMouvement::Opened);
    EXPECT_FALSE(front().activeSelf());
    EXPECT_TRUE(h.detector->HouseOpen);
    // A fade would have brought the value down to 0.2 or less, so staying near 1 shows that the
    // front was simply hidden.
    EXPECT_GE(h.colorValue, 0.999f) << "no fade";
}

// Switched off while closing, the toggle already says closed: it must come back looking closed.
TEST_F(Houses, AHouseSwitchedOffWhileClosingComesBackClosedWithItsFront) {
    scene();
    tap(1.5f, 0);
    settle();
    // A real tap on the door, so that the toggle is flipped together with the start of closing.
    tap(0, -1.2f);
    frames(2);
    OpenHouse& h = house();
    GameObject& root = houseRoot();
    // The test is worthless if closing is already over, so it stops here in that case.
    ASSERT_EQ(h.houseStatut, EMouvement::Closing);
    root.setActive(false);
    root.setActive(true);
    frames(5);
    EXPECT_EQ(h.houseStatut, EMouvement::Closed);
    // The fade was cut off halfway, so front, collider and HouseOpen are checked one by one; a mix
    // of open and closed values would leave a house that looks shut but still takes things in.
    EXPECT_TRUE(h.front->activeSelf());
    EXPECT_TRUE(h.front->getComponent<tobbin::Collider2D>()->enabled());
    EXPECT_FALSE(h.detector->HouseOpen);
}

TEST_F(Houses, TheFrontTakesTheStreetsLightAtEveryDayNightChangeAndStillFades) {
    // Has to come before scene(), so that the first check sees a house that started at night
    // without any change event.
    restartAt("2026-07-14T21:00");
    scene();
    GSeason& season = GSeason::Instance();
    auto& wall = *front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    GameObject& lit = front().transform().find("Wall/FX_WindowsLit")->gameObject();
    auto& windows = *lit.getComponent<tobbin::SpriteRenderer>();
    // Checks that the colour comes from the light and the alpha from the fade, on the wall and on
    // the lit windows. `when` names the step in the failure message, as the lambda is used five
    // times.
    const auto expect = [&](const tobbin::Color& light, bool night, float alpha, const char* when) {
        const tobbin::Color w = wall.tint();
        EXPECT_NEAR(w.r, light.r, 1e-5) << when;
        EXPECT_NEAR(w.b, light.b, 1e-5) << when;
        EXPECT_NEAR(w.a, alpha, 1e-5) << when;
        EXPECT_EQ(lit.activeSelf(), night) << when;
        EXPECT_NEAR(windows.tint().a, alpha, 1e-5) << when << ": the lit windows fade with the front";
    };
    expect(season.LightOutsideByNight, true, 1, "a house that starts at night");
    // The check follows without a frame in between, so the front must take the new light during
    // this call.
    season.SetIsNight(false);
    expect(season.LightByDay, false, 1, "at daybreak");
    season.SetIsNight(true);
    expect(season.LightOutsideByNight, true, 1, "at nightfall");

    house().OnTouch();
    frames(3);
    // The touch must not wipe the night colour from the front, and the alpha must already be
    // following colorValue.
    expect(season.LightOutsideByNight, true, house().colorValue, "while it fades open at night");
    EXPECT_LT(house().colorValue, 1);
    settle();
    // The next change of light is meant to happen while the front is switched off, so the house
    // must really be open here.
    ASSERT_EQ(house().houseStatut, EMouvement::Opened);
    season.SetIsNight(false); // while it is open: it closes in daylight
    house().OnTouch();
    settle();
    EXPECT_EQ(house().houseStatut, EMouvement::Closed);
    // The light changed while the front was hidden and must still show on it once it is back. Its
    // alpha may rest a little under 1, hence colorValue as the expected value.
    expect(season.LightByDay, false, house().colorValue, "closed again by day");
}

// The snow hangs under the wall, so it goes when the front is switched off. Its own active flag
// need not change, which is why activeInHierarchy is read.
TEST_F(Houses, SnowOnTheRoofFadesWithTheFront) {
    restartAt("2026-12-23T12:00");
    scene();
    GameObject& snow = front().transform().find("Wall/SnowRoof")->gameObject();
    ASSERT_TRUE(snow.activeInHierarchy()) << "winter";
    house().OnTouch();
    settle();
    EXPECT_FALSE(snow.activeInHierarchy()) << "gone with the front of an open house";
    EXPECT_EQ(snow.getComponent<tobbin::SpriteRenderer>()->sharedMaterial(),
              front()
                  .transform()
                  .find("Wall")
                  ->gameObject()
                  .getComponent<tobbin::SpriteRenderer>()
                  ->sharedMaterial());
}

// The door changes only after a delay and is locked meanwhile. The test touches it twice at once,
// then switches it off in mid-delay, and expects it to work normally both times.
TEST_F(Houses, InnerDoorsShowWhatIsBehindThemAfterTheirDelayAndNeverLockForEver) {
    scene();
    house().OnTouch();
    settle();
    GameObject& cupboard = *GameObject::find("Cupboard");
    auto& door = *cupboard.transform().find("Door")->gameObject().getComponent<DoorOpen>();
    GameObject& box = cupboard.transform().find("Box")->gameObject();
    door.OnTouch();
    door.OnTouch(); // within the delay: no second change
    frames(30);
    EXPECT_TRUE(door.IsOpen);
    EXPECT_TRUE(box.activeSelf());
    door.OnTouch();
    frames(2);
    cupboard.setActive(false); // switched off during the delay
    cupboard.setActive(true);
    // The delay was cut short, so nothing is left running that could unlock the door later; coming
    // back on has to leave it unlocked.
    EXPECT_FALSE(door.LockDoor);
    // Closes a door that still counts as open. If the interrupted touch had changed it, this one
    // would have opened it again.
    door.OnTouch();
    frames(30);
    EXPECT_FALSE(door.IsOpen);
    EXPECT_FALSE(box.activeSelf());
}

// Closing a house touches the things listed with it: an open inner door closes, a closed one stays closed.
TEST_F(Houses, ClosingAHouseClosesItsOpenInnerDoorsOnly) {
    scene();
    GameObject& fridge = *GameObject::find("Frigo");
    GameObject& cupboard = *GameObject::find("Cupboard");
    auto& fridgeDoor = *fridge.transform().find("Door")->gameObject().getComponent<DoorOpen>();
    auto& cupboardDoor = *cupboard.transform().find("Door")->gameObject().getComponent<DoorOpen>();
    // Makes sure that the fridge and the cupboard are both listed, so that the closed one is
    // really put to the test.
    ASSERT_EQ(house().toCloseToo.size(), 2u);
    house().OnTouch();
    settle();
    // Only the fridge is opened. A plain flip of both doors would close it but open the cupboard.
    fridgeDoor.OnTouch();
    frames(30);
    house().OnTouch();
    frames(30);
    EXPECT_FALSE(fridgeDoor.IsOpen);
    EXPECT_FALSE(cupboardDoor.IsOpen);
}

TEST_F(Houses, FoodDroppedIntoTheOpenFridgeIsStoredAndTakenOutAgain) {
    scene({at("characters/Banana", 5, -1.73f)});
    house().OnTouch();
    settle();
    GameObject& fridge = *GameObject::find("Frigo");
    auto& door = *fridge.transform().find("Door")->gameObject().getComponent<DoorOpen>();
    door.OnTouch();
    frames(30);
    auto& storage = *fridge.transform().find("Box")->gameObject().getComponent<Rangement>();
    // Taken after the pre-filling, so that adding and removing one banana must bring the count
    // back to this number.
    const std::size_t before = storage.objetsRanges.size();
    ASSERT_LT(before, 4u) << "room left after the pre-filling";
    GameObject& banana = find("Banana");
    carry(banana, -1.5f, -0.8f);
    EXPECT_TRUE(storage.Contains(&banana));
    // The banana hangs under the storage while stored, and drawing it on the furniture's sorting
    // layer keeps it with the fridge and not with loose things.
    EXPECT_EQ(banana.parent(), &storage.gameObject());
    EXPECT_EQ(sortingOf(banana), "HouseFurniture");
    carry(banana, 1.2f, -0.6f); // onto the table
    EXPECT_FALSE(storage.Contains(&banana));
    // The table is still inside the house, so the banana goes back to the inside object layer and
    // not to the street's.
    EXPECT_EQ(layerOf(banana), "ObjetsInside");
    EXPECT_EQ(storage.objetsRanges.size(), before);
}

TEST_F(Houses, PreFilledFurnitureHoldsEachThingOnceAndLogsWhatDoesNotFit) {
    scene({}, "houses/HouseYellow");
    house().OnTouch();
    settle();
    GameObject& cabinet = *GameObject::find("Cabinet");
    auto& door = *cabinet.transform().find("Door")->gameObject().getComponent<DoorOpen>();
    door.OnTouch();
    frames(60);
    auto& storage = *cabinet.transform().find("Box")->gameObject().getComponent<Rangement>();
    ASSERT_EQ(storage.objetsRanges.size(), 1u);
    GameObject* nut = storage.GetObject(0);
    EXPECT_EQ(nut->name(), "Nut");
    // Being placed under the furniture must not leave the nut stretched or shrunk.
    EXPECT_EQ(nut->transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(storage.getComponent<StoreObjects>()) << "used once";

    // A storage asked to take what it cannot hold says so and goes on.
    GameObject* shelf = GameObject::create("Shelf");
    // Switched on only after the list is set, since the filling starts when the shelf wakes.
    shelf->setActive(false);
    auto* r = shelf->addComponent<Rangement>();
    auto* fill = shelf->addComponent<StoreObjects>();
    GameObject* rake = tobbin::Engine::current().resources().prototype("characters/Rake");
    // One thing that does not fit, then one that does: the final count of 1 shows that the refusal
    // did not end the loop.
    fill->ObjectsForcedStore = {rake, tobbin::Engine::current().resources().prototype("characters/Nut")};
    shelf->setActive(true);
    frames(1);
    EXPECT_TRUE(logs.contains("Error : Shelf cannot contain object Rake (GameObject)"));
    EXPECT_EQ(r->objetsRanges.size(), 1u);
}

TEST_F(Houses, RandomFillingCanStoreNothingOrTheSameThingTwice) {
    scene();
    bool empty = false, twice = false;
    // At most 39 seeds, fewer once both outcomes have been seen. A fixed seed per box gives the
    // same draws in each run.
    for (std::uint64_t seed = 1; seed < 40 && !(empty && twice); ++seed) {
        tobbin::Random::get().reseed(seed);
        GameObject* g = GameObject::create("Box");
        g->setActive(false);
        auto* r = g->addComponent<Rangement>();
        r->isLarge = true;
        r->numberOfObjects = 10;
        auto* fill = g->addComponent<StoreObjects>();
        auto& res = tobbin::Engine::current().resources();
        fill->ObjectsRandomelyStored = {res.prototype("characters/Apple"), res.prototype("characters/Pear")};
        g->setActive(true);
        empty = empty || r->objetsRanges.empty();
        // Two entries with the same name mean that one candidate was drawn twice, so a draw does
        // not remove it from the list.
        if (r->objetsRanges.size() == 2 && r->GetObject(0)->name() == r->GetObject(1)->name())
            twice = true;
        tobbin::Destroy(g);
        frames(1);
    }
    EXPECT_TRUE(empty);
    EXPECT_TRUE(twice);
}

// Fills the bin through TriggerBack alone, with no carrying. Having Jetable among the joined tags
// is what gets a thing accepted; Food neither helps nor hinders.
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
    // Number sixteen is refused, though the same tag passes once the bin has been reset.
    EXPECT_FALSE(bin.TriggerBack(throwable("Jetable"), true));
    bin.ResetState();
    EXPECT_TRUE(bin.TriggerBack(throwable("Jetable"), true));
    // The reset puts the count back to 0, so the thing just taken is the first.
    EXPECT_EQ(bin.nbObjects, 1);
}

TEST_F(Houses, TheFoodBinSwallowsFoodLetGoOverIt) {
    scene({at("characters/Apple", 5, -1.73f), at("characters/Rake", 6, -1.73f)});
    house().OnTouch();
    settle();
    GameObject& apple = find("Apple");
    // A first, short drop brings the apple into the house, so the second carry begins and ends
    // inside.
    carry(apple, -0.55f, -0.9f, 10);
    carry(apple, -0.55f, -1.0f, 60); // let go again inside, right over the bin
    // The apple has been destroyed by now, so the reference taken above must not be used from here
    // on.
    EXPECT_FALSE(GameObject::find("Apple"));
    carry(find("Rake"), -0.55f, -1.0f, 60);
    EXPECT_TRUE(GameObject::find("Rake")) << "not food";
}

// A front shown while the door touching it is shut, hidden while it is open; each touch flips the door.
TEST_F(Houses, EnableFrontFollowsTheDoorItTouchesAndFlipsIt) {
    scene();
    GameObject* g = GameObject::create("Front2");
    auto* sprite = g->addComponent<tobbin::SpriteRenderer>();
    auto* front2 = g->addComponent<EnableFront>();
    GameObject& door = house().gameObject();
    auto& doorCollider = *door.getComponent<tobbin::Collider2D>();
    // Called directly with the door's collider, from which the front finds the house's toggle and
    // keeps it in script2.
    front2->OnTriggerEnter2D(doorCollider);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(front2->script2, house().animationTouch);
    EXPECT_TRUE(house().animationTouch->val);
    frames(2);
    // The toggle is true on entry this time, so the sprite is hidden and the toggle goes back to
    // false.
    front2->OnTriggerEnter2D(doorCollider);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(house().animationTouch->val);
    front2->disable();
    EXPECT_FALSE(g->activeSelf());
}

} // namespace
} // namespace Quendle::testing
