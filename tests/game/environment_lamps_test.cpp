// Room lamps: the switch table, the fades of a room, the street switching its lamps at nightfall, and loose
// things adopted, moved and released by the rooms.

#include "engine/core/random.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/light_detector.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/town/open_house.hpp"
#include "game/town/store_objects.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <cstdint>
#include <fmt/format.h>
#include <string>

namespace Quendle::testing {
namespace {

using tobbin::Color;
using tobbin::GameObject;
using namespace Tobbinvale;
using St = ChangeLight::EMouvement;

nlohmann::json sprite(const std::string& name, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json j = {{"name", name}, {"components", {{{"type", "SpriteRenderer"}}}}};
    j.update(extra);
    return j;
}

// A room at (x, 0) named `name`: a wall, a fridge (always in daylight) and a lamp with its glow, and the
// room's trigger area on the inside layer.
nlohmann::json room(const std::string& name, float x, bool lamp = true, bool detector = true) {
    nlohmann::json children = {
        sprite(name + "Wall", {{"id", name + "wall"}}),
        sprite(name + "Fridge", {{"id", name + "fridge"}, {"children", {sprite("Milk")}}})};
    if (lamp)
        children.push_back(
            {{"name", name + "Lamp"},
             {"position", {1.5, -1, 0}},
             {"components",
              {{{"type", "SpriteRenderer"}},
               {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.6, 1}}},
               {{"type", "ChangeLight"},
                {"LampLight", name + "glow"},
                {"roomsObjects", {name + "wall"}},
                {"rangementAlwaysWithLight", {name + "fridge"}}}}},
             {"children", {sprite(name + "Glow", {{"id", name + "glow"}, {"tag", "LighterThanNight"}})}}});
    if (detector)
        children.push_back({{"name", name + "Area"},
                            {"id", name + "area"},
                            {"layer", "HouseInside"},
                            {"components",
                             {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 3}}},
                              {{"type", "LightDetector"}}}}});
    return {{"name", name}, {"position", {x, 0, 0}}, {"children", children}};
}

// An apple on the inside layer over a floor, in the area of a room at x = 0.
nlohmann::json insideApple() {
    nlohmann::json apple = at("characters/Apple", 0, -0.5f);
    apple["layer"] = "ObjetsInside";
    return apple;
}
nlohmann::json insideFloor() {
    return {{"name", "Floor"},
            {"layer", "HouseInside"},
            {"position", {0, -1.2, 0}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 0.2}}}}}};
}

// The name of room i of many.
std::string numbered(int i) {
    return fmt::format("R{}", i);
}

class Lamps : public SharedTest {
public:
    void scene(nlohmann::json things) {
        loadJson(streetBlock(things));
        frames(12); // the lamps' first fades end
    }
    static ChangeLight& lamp(const std::string& roomName) {
        return *GameObject::find(roomName + "Lamp")->getComponent<ChangeLight>();
    }
    static LightDetector& area(const std::string& roomName) {
        return *GameObject::find(roomName + "Area")->getComponent<LightDetector>();
    }
    static Color tint(const std::string& name) {
        return GameObject::find(name)->getComponent<tobbin::Renderer>()->tint();
    }
    // Runs frames until the lamp rests, at most n; the frames it took.
    int settle(ChangeLight& l, int n = 60) {
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (!l.Fading())
                return i;
        }
        return -1;
    }
    static GSeason& season() { return GSeason::Instance(); }
};

void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
}

enum class Op { OnAtNight, OnByDay, OffAtNight, OffByDay, Force };

TEST_F(Lamps, EveryStateAndSwitchGoesWhereTheTableSays) {
    restartAt("2026-07-14T12:00");
    scene({room("A", 0)});
    ChangeLight& l = lamp("A");
    struct Case {
        St from;
        Op op;
        St to;
    };
    const Case cases[] = {
        {St::TurnOff, Op::OnAtNight, St::OffToOn},  {St::TurnOff, Op::OnByDay, St::TurnOn},
        {St::TurnOff, Op::OffAtNight, St::TurnOff}, {St::TurnOff, Op::OffByDay, St::OffToOn},
        {St::TurnOff, Op::Force, St::OnToOff},      {St::TurnOn, Op::OnAtNight, St::TurnOn},
        {St::TurnOn, Op::OnByDay, St::TurnOn},      {St::TurnOn, Op::OffAtNight, St::OnToOff},
        {St::TurnOn, Op::OffByDay, St::TurnOff},    {St::TurnOn, Op::Force, St::OnToOff},
        {St::OffToOn, Op::OnAtNight, St::OffToOn},  {St::OffToOn, Op::OnByDay, St::TurnOn},
        {St::OffToOn, Op::OffAtNight, St::OffToOn}, {St::OffToOn, Op::OffByDay, St::TurnOff},
        {St::OffToOn, Op::Force, St::OnToOff},      {St::OnToOff, Op::OnAtNight, St::OnToOff},
        {St::OnToOff, Op::OnByDay, St::TurnOn},     {St::OnToOff, Op::OffAtNight, St::OnToOff},
        {St::OnToOff, Op::OffByDay, St::TurnOff},   {St::OnToOff, Op::Force, St::OnToOff},
    };
    GameObject& glow = *l.LampLight;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << static_cast<int>(c.from) << " op " << static_cast<int>(c.op));
        const bool night = c.op == Op::OnAtNight || c.op == Op::OffAtNight;
        if (c.op != Op::Force)
            season().SetIsNight(night);
        l.lightSt = c.from;
        switch (c.op) {
        case Op::OnAtNight:
        case Op::OnByDay:
            l.TurnLightOn();
            EXPECT_TRUE(glow.activeSelf());
            break;
        case Op::OffAtNight:
        case Op::OffByDay:
            l.TurnLightOff();
            EXPECT_FALSE(glow.activeSelf());
            break;
        case Op::Force:
            l.ForceLightOff();
            EXPECT_FALSE(glow.activeSelf());
            break;
        }
        EXPECT_EQ(l.lightSt, c.to);
    }

    // The ends of the fades, with the room's colours they leave.
    struct End {
        St from;
        bool night;
        St to;
        bool lit;
    };
    const End ends[] = {{St::OffToOn, true, St::TurnOn, true},
                        {St::OffToOn, false, St::TurnOff, true},
                        {St::OnToOff, true, St::TurnOff, false},
                        {St::OnToOff, false, St::TurnOff, false}};
    for (const End& e : ends) {
        SCOPED_TRACE(::testing::Message()
                     << "fade from " << static_cast<int>(e.from) << " night " << e.night);
        season().SetIsNight(e.night);
        settle(l);
        l.lightSt = e.from;
        l.t = 0;
        EXPECT_GT(settle(l), 1) << "a fade from its start takes frames";
        EXPECT_EQ(l.lightSt, e.to);
        expectColor(tint("AWall"), e.lit ? season().LightByDay : season().HouseWithoutLight, "wall");
        expectColor(tint("Milk"), season().LightByDay, "inside the fridge");
        expectColor(glow.getComponent<tobbin::Renderer>()->tint(), {1, 1, 1, 1},
                    "the glow keeps its colours");
    }
}

TEST_F(Lamps, ATapByDaySwitchesTheLampAndLeavesTheRoomInDaylight) {
    restartAt("2026-07-14T12:00");
    scene({room("A", 0)});
    ChangeLight& l = lamp("A");
    ASSERT_EQ(l.lightSt, St::TurnOff);
    const Color wall = tint("AWall");
    const tobbin::Material* material =
        GameObject::find("AWall")->getComponent<tobbin::Renderer>()->sharedMaterial();
    for (St want : {St::TurnOn, St::TurnOff}) {
        play({{1, fingerAtWorld("began", 1.5f, -1)}, {2, fingerAtWorld("ended", 1.5f, -1)}});
        frames(12);
        EXPECT_EQ(l.lightSt, want);
        EXPECT_EQ(l.LampLight->activeSelf(), want == St::TurnOn);
        expectColor(tint("AWall"), wall, "wall");
        EXPECT_EQ(GameObject::find("AWall")->getComponent<tobbin::Renderer>()->sharedMaterial(), material);
    }
}

TEST_F(Lamps, ATapAtNightFadesTheRoomAndItsThings) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), at("characters/Apple", -1, -1.7f)});
    ChangeLight& l = lamp("A");
    ASSERT_EQ(l.lightSt, St::TurnOn) << "a block starting at night lights its lamps";
    area("A").AddObjectInRoom(GameObject::find("Apple"));
    expectColor(tint("Apple"), season().LightByDay, "apple in a lit room");

    l.OnTouch();
    EXPECT_EQ(l.lightSt, St::OnToOff);
    EXPECT_FALSE(l.LampLight->activeSelf());
    const int took = settle(l);
    EXPECT_GE(took, 5) << "about 0.1 s at 60 frames a second";
    EXPECT_LE(took, 8);
    EXPECT_EQ(l.lightSt, St::TurnOff);
    expectColor(tint("AWall"), season().HouseWithoutLight, "wall");
    expectColor(tint("Apple"), season().objectWithoutLight, "apple");
    expectColor(tint("Milk"), season().LightByDay, "inside the fridge");

    // A change that is not a tap carries on from the last fade's time: it ends in its first frame.
    l.TurnLightOn();
    EXPECT_EQ(settle(l), 1);
    EXPECT_EQ(l.lightSt, St::TurnOn);
    expectColor(tint("AWall"), season().LightByDay, "wall");
    expectColor(tint("Apple"), season().LightByDay, "apple");
}

TEST_F(Lamps, AtNightfallAboutSevenLampsInTenComeOnAndAtDaybreakAllGoOut) {
    restartAt("2026-07-14T12:00");
    nlohmann::json rooms = nlohmann::json::array();
    for (int i = 0; i < 100; ++i)
        rooms.push_back(room(numbered(i), 5.0f * static_cast<float>(i)));
    rooms[99]["active"] = false; // inactive lamps are the block's too
    scene(rooms);
    NightByBlocks& block = *GameObject::find("Block")->getComponent<NightByBlocks>();
    EXPECT_EQ(block.BlocksLights().size(), 100u);

    season().SetIsNight(true);
    int on = 0;
    for (auto& lamp : block.BlocksLights()) {
        EXPECT_TRUE(lamp->lightSt == St::OffToOn || lamp->lightSt == St::OnToOff);
        on += lamp->lightSt == St::OffToOn;
    }
    EXPECT_GE(on, 55);
    EXPECT_LE(on, 85);
    frames(12);
    for (int i = 0; i < 99; ++i) {
        const St st = lamp(numbered(i)).lightSt;
        EXPECT_TRUE(st == St::TurnOn || st == St::TurnOff) << i;
    }

    season().SetIsNight(false);
    frames(12);
    for (int i = 0; i < 99; ++i) {
        EXPECT_EQ(lamp(numbered(i)).lightSt, St::TurnOff) << i;
        expectColor(tint(numbered(i) + "Wall"), season().LightByDay, "wall");
    }
}

TEST_F(Lamps, ABlockStartingAtNightHasEveryLampOn) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), room("B", 5)});
    for (const char* r : {"A", "B"}) {
        EXPECT_EQ(lamp(r).lightSt, St::TurnOn) << r;
        EXPECT_TRUE(lamp(r).LampLight->activeSelf()) << r;
        expectColor(tint(std::string(r) + "Wall"), season().LightByDay, r);
    }
}

TEST_F(Lamps, AThingMovedBetweenRoomsAndOutTakesTheLightOfItsNewPlace) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), room("B", 5), insideFloor(), insideApple(), at("characters/Cochon", 5, -1.5f)});
    lamp("A").ForceLightOff();
    settle(lamp("A"));
    GameObject& a = *GameObject::find("Apple");
    auto& attach = *a.getComponent<ObjectAttach>();
    frames(3);
    ASSERT_EQ(attach.Room(), &area("A")) << "adopted by the room it stays in";
    expectColor(tint("Apple"), season().objectWithoutLight, "in the unlit room");

    area("B").AddObjectInRoom(&a);
    EXPECT_FALSE(area("A").Contains(&a));
    EXPECT_TRUE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), &area("B"));
    expectColor(tint("Apple"), season().LightByDay, "in the lit room");

    attach.RoomRelease(true);
    EXPECT_FALSE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), nullptr);
    expectColor(tint("Apple"), season().objectWithoutLight, "back in the street's night");

    // Taken by a character, it leaves the room and takes its holder's light.
    area("B").AddObjectInRoom(&a);
    auto* cochon = GameObject::find("Cochon")->getComponent<CharacterAnimationManager>();
    attach.SetOwner(cochon);
    EXPECT_FALSE(area("B").Contains(&a));
    EXPECT_EQ(attach.Room(), nullptr);
    expectColor(tint("Apple"), cochon->BodySprite()->color, "its holder's light");
    attach.SetOwner(nullptr);

    // Clearing the room through the property gives it the block's light too.
    area("B").AddObjectInRoom(&a);
    attach.SetRoom(nullptr);
    expectColor(tint("Apple"), season().objectWithoutLight, "the block's night");
}

TEST_F(Lamps, ALampLeftOnByDayKeepsItsRoomLitAtNightfall) {
    restartAt("2026-07-14T12:00");
    scene({room("A", 0), at("characters/Apple", -1, -1.7f), at("characters/Cochon", 1, -1.5f)});
    ChangeLight& l = lamp("A");
    l.OnTouch();
    ASSERT_EQ(l.lightSt, St::TurnOn);
    area("A").AddObjectInRoom(GameObject::find("Apple"));
    area("A").AddObjectInRoom(GameObject::find("Cochon"));
    // A seed whose first draw keeps the lamp on.
    for (std::uint64_t seed = 1;; ++seed) {
        tobbin::Random probe(seed);
        if (probe.uniform(0, 10) < 7) {
            tobbin::Random::get().reseed(seed);
            break;
        }
    }
    season().SetIsNight(true);
    frames(12);
    EXPECT_EQ(l.lightSt, St::TurnOn);
    expectColor(tint("AWall"), season().LightByDay, "wall");
    expectColor(tint("Apple"), season().LightByDay, "apple");
    expectColor(tint("Body"), season().LightByDay, "character");
}

TEST_F(Lamps, DestroyedThingsLeaveTheRoomWithoutHarm) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), at("characters/Apple", -1, -1.7f), at("characters/Carrot", 0, -1.7f)});
    LightDetector& r = area("A");
    r.AddObjectInRoom(GameObject::find("Apple"));
    r.AddObjectInRoom(GameObject::find("Carrot"));
    tobbin::Destroy(GameObject::find("Apple"));
    frames(1);
    r.Refresh();
    lamp("A").OnTouch();
    settle(lamp("A"));
    EXPECT_EQ(r.TemporyObjects().size(), 1u);
    expectColor(tint("Carrot"), season().objectWithoutLight, "carrot");
}

TEST_F(Lamps, ARoomWithoutALampAndALampWithoutARoomWarnOnceAndGoOn) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0, false, true), room("B", 5, true, false), insideFloor(), insideApple()});
    frames(10);
    EXPECT_EQ(GameObject::find("Apple")->getComponent<ObjectAttach>()->Room(), nullptr)
        << "a room without a lamp is not a lit room";
    expectColor(tint("Apple"), season().objectWithoutLight, "the block's night");
    EXPECT_EQ(logs.count("has no lamp"), 1);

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
    a["children"][1]["children"].push_back(storage("FridgeBox", "characters/Cheese"));
    a["children"][0]["children"] = {storage("Shelf", "characters/Rake")};
    scene({a});
    lamp("A").ForceLightOff();
    settle(lamp("A"));
    struct Case {
        const char* storage;
        const char* thing;
        bool daylight;
    };
    for (const Case& c : {Case{"FridgeBox", "Cheese", true}, Case{"Shelf", "Rake", false}}) {
        SCOPED_TRACE(c.storage);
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
    play(carryTo(apple.transform().position(), 0.5f, -1.2f));
    frames(40 + kCarrySteps);
    ASSERT_EQ(attach.Room(), &kitchen) << "dropped in the open house, it is the kitchen's";
    expectColor(tint("Apple"), season().LightByDay, "in the lit kitchen");

    play(carryTo(apple.transform().position(), 3.5f, -1.2f));
    frames(40 + kCarrySteps);
    EXPECT_EQ(attach.Room(), nullptr);
    EXPECT_FALSE(kitchen.Contains(&apple));
    EXPECT_EQ(tobbin::Engine::current().project().layerName(apple.layer()), "ObjectOutside");
    expectColor(tint("Apple"), season().objectWithoutLight, "in the street at night");

    play(carryTo(apple.transform().position(), 0.5f, -1.2f));
    frames(40 + kCarrySteps);
    ASSERT_EQ(attach.Room(), &kitchen);
    const glm::vec3 p = l.transform().position();
    play({{1, fingerAtWorld("began", p.x, p.y - 0.15f)}, {2, fingerAtWorld("ended", p.x, p.y - 0.15f)}});
    frames(12);
    EXPECT_EQ(l.lightSt, St::TurnOff);
    expectColor(tint("Apple"), season().objectWithoutLight, "in the dark kitchen");
    expectColor(tint("Back"), season().HouseWithoutLight, "the kitchen's wall");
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

TEST_F(Lamps, EveryFurnishedRoomHasALampThatKnowsItsRoom) {
    for (const char* house : {"HouseRed", "HouseBlue", "HouseYellow", "Bakery", "ToyShop", "IceCream"}) {
        SCOPED_TRACE(house);
        restartAt("2026-07-14T21:00");
        scene({at(std::string("houses/") + house, 0, 0)});
        GameObject& root = *GameObject::find("House");
        auto* room = root.getComponentInChildren<LightDetector>();
        ASSERT_TRUE(room);
        ChangeLight* l = room->changeLight();
        ASSERT_TRUE(l);
        EXPECT_EQ(l->pComp.get(), room);
        EXPECT_EQ(l->lightSt, St::TurnOn);
        EXPECT_TRUE(l->LampLight && l->LampLight->activeSelf());
        ASSERT_FALSE(l->roomsObjects.empty());
        EXPECT_TRUE(root.transform().find("Inside/Back")->isChildOf(l->roomsObjects[0]->transform()));
        for (auto* fill : root.getComponentsInChildren<StoreObjects>(true))
            EXPECT_EQ(fill->currentRoom.get(), room) << fill->gameObject().path();
    }
}

} // namespace
} // namespace Quendle::testing
