// Loose things in lit rooms: adopted by the room they stay in, moved between rooms and out, taken by a
// character, destroyed, pre-filled into storage and carried in and out of the red house; a room without a
// lamp and a lamp without a room.

#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/town/open_house.hpp"
#include "tests/game/lamps_fixture.hpp"

#include <string>

namespace Quendle::testing {
namespace {

// An apple on the inside layer over a floor, in the area of a room at x = 0.
nlohmann::json insideApple() {
    // The layer is replaced after the template entry is built. The apple starts at y = -0.5, above
    // the floor's top at -1.2 + 0.2 / 2 = -1.1, so it comes to rest inside the room.
    nlohmann::json apple = at("characters/Apple", 0, -0.5f);
    apple["layer"] = "ObjetsInside";
    return apple;
}
// The collider is 4 wide around x = 0, so it reaches from -2 to 2 and holds things up in the room
// at 0, not in one at x = 5.
nlohmann::json insideFloor() {
    return {{"name", "Floor"},
            {"layer", "HouseInside"},
            {"position", {0, -1.2, 0}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 0.2}}}}}};
}

// The apple changes place through four different calls: AddObjectInRoom, RoomRelease, SetOwner and
// SetRoom. After a move, the room's own list, the apple's Room() and its tint have to agree.
TEST_F(Lamps, AThingMovedBetweenRoomsAndOutTakesTheLightOfItsNewPlace) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), room("B", 5), insideFloor(), insideApple(), at("characters/Cochon", 5, -1.5f)});
    // Only A is darkened. With B still lit the two rooms give different tints, so a move between
    // them shows in the colour.
    lamp("A").ForceLightOff();
    settle(lamp("A"));
    GameObject& a = *GameObject::find("Apple");
    auto& attach = *a.getComponent<ObjectAttach>();
    // Nobody adds the apple to A by hand here; a few frames inside the area are enough for the
    // room to take it.
    frames(3);
    ASSERT_EQ(attach.Room(), &area("A")) << "adopted by the room it stays in";
    expectColor(tint("Apple"), season().objectWithoutLight, "in the unlit room");

    // The apple is not released from A first. Adding it to B must also take it out of A, so that
    // it is never listed in two rooms.
    area("B").AddObjectInRoom(&a);
    EXPECT_FALSE(area("A").Contains(&a));
    EXPECT_TRUE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), &area("B"));
    expectColor(tint("Apple"), season().LightByDay, "in the lit room");

    // The street at night and a dark room give the same tint, so the release starts from lit B,
    // where a missed repaint would show.
    attach.RoomRelease(true);
    EXPECT_FALSE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), nullptr);
    expectColor(tint("Apple"), season().objectWithoutLight, "back in the street's night");

    // Taken by a character, it leaves the room and takes its holder's light.
    area("B").AddObjectInRoom(&a);
    auto* cochon = GameObject::find("Cochon")->getComponent<CharacterAnimationManager>();
    // SetOwner is called with the apple still in B, so taking it must clear both sides of the room
    // link without a RoomRelease before it.
    attach.SetOwner(cochon);
    EXPECT_FALSE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), nullptr);
    // The expected colour is read from the holder's body sprite, so the check holds whatever light
    // the holder stands in.
    expectColor(tint("Apple"), cochon->BodySprite()->color, "its holder's light");
    // The owner is cleared so that the last step starts from a loose apple again.
    attach.SetOwner(nullptr);

    // Clearing the room through the property gives it the block's light too.
    area("B").AddObjectInRoom(&a);
    attach.SetRoom(nullptr);
    expectColor(tint("Apple"), season().objectWithoutLight, "the block's night");
}

TEST_F(Lamps, DestroyedThingsLeaveTheRoomWithoutHarm) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), at("characters/Apple", -1, -1.7f), at("characters/Carrot", 0, -1.7f)});
    LightDetector& r = area("A");
    r.AddObjectInRoom(GameObject::find("Apple"));
    r.AddObjectInRoom(GameObject::find("Carrot"));
    tobbin::Destroy(GameObject::find("Apple"));
    // The frame lets the destruction go through before the room is repainted and its lamp is
    // switched.
    frames(1);
    r.Refresh();
    lamp("A").OnTouch();
    settle(lamp("A"));
    // Two things were added and one destroyed, so 2 - 1 = 1 is left. The carrot still follows the
    // lamp, which the touch switched off.
    EXPECT_EQ(r.TemporyObjects().size(), 1u);
    expectColor(tint("Carrot"), season().objectWithoutLight, "carrot");
}

TEST_F(Lamps, ARoomWithoutALampAndALampWithoutARoomWarnOnceAndGoOn) {
    restartAt("2026-07-14T21:00");
    // The last two arguments choose the lamp and the area: A has an area but no lamp, B a lamp but
    // no area. The apple lies in A.
    scene({room("A", 0, false, true), room("B", 5, true, false), insideFloor(), insideApple()});
    // Ten frames give the warning many chances to repeat, which is why a count of exactly 1 below
    // means something.
    frames(10);
    EXPECT_EQ(GameObject::find("Apple")->getComponent<ObjectAttach>()->Room(), nullptr)
        << "a room without a lamp is not a lit room";
    expectColor(tint("Apple"), season().objectWithoutLight, "the block's night");
    EXPECT_EQ(logs.count("has no lamp"), 1);

    // Two touches switch the lamp off and on again, so it ends lit after meeting the missing room
    // twice, still with a single warning.
    lamp("B").OnTouch();
    settle(lamp("B"));
    lamp("B").OnTouch();
    settle(lamp("B"));
    expectColor(tint("BWall"), season().LightByDay, "the lamp still lights its room's fixed things");
    EXPECT_EQ(logs.count("has no room"), 1);
}

TEST_F(Lamps, PreFilledThingsBelongToTheRoomOfTheirStorage) {
    restartAt("2026-07-14T21:00");
    // One storage inside the fridge (always in daylight), one on the wall.
    auto storage = [](const char* name, const char* templ) {
        // The storage starts inactive, so it is filled only when the test switches it on, after
        // the lamp has gone dark. It names its room itself through currentRoom.
        return nlohmann::json{{"name", name},
                              {"active", false},
                              {"components",
                               {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.8, 0.8}}},
                                {{"type", "Rangement"}, {"isLarge", true}, {"numberOfObjects", 2}},
                                {{"type", "StoreObjects"},
                                 {"ObjectsForcedStore", {{{"template", templ}}}},
                                 {"currentRoom", "Aarea"}}}}};
    };
    nlohmann::json a = room("A", 0);
    // Child 1 is the fridge and child 0 the wall. The fridge box is appended to keep the children
    // already there, while the shelf becomes the wall's only child.
    a["children"][1]["children"].push_back(storage("FridgeBox", "characters/Cheese"));
    a["children"][0]["children"] = {storage("Shelf", "characters/Rake")};
    scene({a});
    // In a lit room both things would be in daylight; with the lamp off, only the one in the
    // fridge is.
    lamp("A").ForceLightOff();
    settle(lamp("A"));
    struct Case {
        const char* storage;
        const char* thing;
        bool daylight;
    };
    for (const Case& c : {Case{"FridgeBox", "Cheese", true}, Case{"Shelf", "Rake", false}}) {
        SCOPED_TRACE(c.storage);
        // The box is still inactive, so it is reached by path from its active parent. The
        // std::string makes the comparison one of text, not of pointers.
        GameObject* box = &GameObject::find(c.storage == std::string("Shelf") ? "AWall" : "AFridge")
                               ->transform()
                               .find(c.storage)
                               ->gameObject();
        box->setActive(true);
        frames(1);
        GameObject* thing = GameObject::find(c.thing);
        ASSERT_TRUE(thing);
        EXPECT_TRUE(area("A").Contains(thing));
        EXPECT_EQ(thing->getComponent<ObjectAttach>()->Room(), &area("A"));
        expectColor(tint(c.thing), c.daylight ? season().LightByDay : season().objectWithoutLight, c.thing);
        // A repaint of the room (something else in it picked up) keeps the lit fridge's things in daylight.
        area("A").Refresh();
        expectColor(tint(c.thing), c.daylight ? season().LightByDay : season().objectWithoutLight,
                    std::string(c.thing) + " after a refresh of the room");
    }
}

TEST_F(Lamps, InTheRedHouseATapSwitchesTheKitchenAndAThingCarriedOutLeavesIt) {
    restartAt("2026-07-14T21:00");
    scene({at("houses/HouseRed", 0, 0), at("characters/Apple", 3.5f, -1.7f)});
    GameObject& house = *GameObject::find("House");
    auto& kitchen = *house.getComponentInChildren<LightDetector>();
    ChangeLight& l = *house.getComponentInChildren<ChangeLight>();
    ASSERT_EQ(kitchen.changeLight(), &l);
    EXPECT_EQ(l.lightSt, St::TurnOn);
    house.transform().find("Door")->gameObject().getComponent<OpenHouse>()->OnTouch();
    frames(30);

    GameObject& apple = *GameObject::find("Apple");
    auto& attach = *apple.getComponent<ObjectAttach>();
    // The carry goes through played input from the apple's present position to x = 0.5. The frames
    // cover all its steps plus 40 more for the drop to settle.
    play(carryTo(apple.transform().position(), 0.5f, -1.2f));
    frames(40 + kCarrySteps);
    ASSERT_EQ(attach.Room(), &kitchen) << "dropped in the open house, it is the kitchen's";
    expectColor(tint("Apple"), season().LightByDay, "in the lit kitchen");

    play(carryTo(apple.transform().position(), 3.5f, -1.2f));
    frames(40 + kCarrySteps);
    EXPECT_EQ(attach.Room(), nullptr);
    EXPECT_FALSE(kitchen.Contains(&apple));
    // Leaving the house must also change the apple's layer, not just its room and tint.
    EXPECT_EQ(tobbin::Engine::current().project().layerName(apple.layer()), "ObjectOutside");
    expectColor(tint("Apple"), season().objectWithoutLight, "in the street at night");

    // The apple is brought back in so that the switch-off below has a loose thing to repaint
    // beside the fixed ones.
    play(carryTo(apple.transform().position(), 0.5f, -1.2f));
    frames(40 + kCarrySteps);
    ASSERT_EQ(attach.Room(), &kitchen);
    const glm::vec3 p = l.transform().position();
    // A real tap, down in frame 1 and up in frame 2, a little below the lamp's position, rather
    // than a direct OnTouch call.
    play({{1, fingerAtWorld("began", p.x, p.y - 0.15f)}, {2, fingerAtWorld("ended", p.x, p.y - 0.15f)}});
    frames(12);
    EXPECT_EQ(l.lightSt, St::TurnOff);
    expectColor(tint("Apple"), season().objectWithoutLight, "in the dark kitchen");
    expectColor(tint("Back"), season().HouseWithoutLight, "the kitchen's wall");
    // One dark kitchen gives three results: loose things take objectWithoutLight, the wall and
    // cupboard HouseWithoutLight, and the fridge door stays at LightByDay.
    expectColor(
        house.transform().find("Inside/Frigo/Door")->gameObject().getComponent<tobbin::Renderer>()->tint(),
        season().LightByDay, "the fridge keeps daylight");
    expectColor(house.transform()
                    .find("Inside/Cupboard")
                    ->gameObject()
                    .getComponentInChildren<tobbin::Renderer>()
                    ->tint(),
                season().HouseWithoutLight, "the cupboard");
}

} // namespace
} // namespace Quendle::testing
