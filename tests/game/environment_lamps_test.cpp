// Room lamps: the switch table, the fades of a room, the street switching its lamps at nightfall and every
// furnished room's lamp.

#include "engine/core/random.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/town/store_objects.hpp"
#include "tests/game/lamps_fixture.hpp"

#include <cstdint>
#include <fmt/format.h>
#include <string>

namespace Quendle::testing {
namespace {

// The name of room i of many.
std::string numbered(int i) {
    // A room's wall is looked up by adding "Wall" to this name: room 7 is "R7" and its wall
    // "R7Wall".
    return fmt::format("R{}", i);
}

// A switch call paired with the time of day it is made in. Force has no such half: its rows run in
// whatever time the row before them left.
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
    // Four states times five calls make twenty rows. From TurnOff at night, TurnLightOn starts a
    // fade (OffToOn), while by day it lands on TurnOn at once. TurnLightOff by day on a lamp
    // already off gives OffToOn, which the second table shows ending in TurnOff.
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
        // Set after SetIsNight, since a change of the time of day can itself move lamps to another
        // state and would overwrite the row's starting point.
        l.lightSt = c.from;
        switch (c.op) {
        case Op::OnAtNight:
        case Op::OnByDay:
            l.TurnLightOn();
            // The glow object follows the call and not the state: from OnToOff at night
            // TurnLightOn leaves the state as it is, yet the glow must be active.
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
        // Whether the wall ends in the daylight colour; it is separate from the final state,
        // because by day a fade from OffToOn ends in TurnOff with the wall still bright.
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
        // Lets any fade begun by the change of time run out first, so that only the fade set up
        // below is measured.
        settle(l);
        l.lightSt = e.from;
        // The fade's time has to go back to zero by hand. Left at the end of the previous fade,
        // the new one would finish in its first frame and fail the check below.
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
    // Kept as a pointer: a repaint in the same colour would pass the colour check, but a swapped
    // material would not.
    const tobbin::Material* material =
        GameObject::find("AWall")->getComponent<tobbin::Renderer>()->sharedMaterial();
    // The same tap is played twice, so the first turns the lamp on and the second turns it off
    // again.
    for (St want : {St::TurnOn, St::TurnOff}) {
        play({{1, fingerAtWorld("began", 1.5f, -1)}, {2, fingerAtWorld("ended", 1.5f, -1)}});
        // Twelve frames are more than the eight a fade may take at night, so the state read next
        // is a settled one.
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
    // The apple is registered with the room by hand; no frame passes before the check, so it must
    // have the room's colour as soon as it is added.
    area("A").AddObjectInRoom(GameObject::find("Apple"));
    expectColor(tint("Apple"), season().LightByDay, "apple in a lit room");

    l.OnTouch();
    EXPECT_EQ(l.lightSt, St::OnToOff);
    EXPECT_FALSE(l.LampLight->activeSelf());
    const int took = settle(l);
    // 0.1 s at 60 frames a second is 6 frames; the bounds of 5 and 8 leave room for the frames at
    // either end.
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
    // The block counts this room, but the loops by name below stop at 98, as an inactive object is
    // not found by name.
    rooms[99]["active"] = false; // inactive lamps are the block's too
    scene(rooms);
    NightByBlocks& block = *GameObject::find("Block")->getComponent<NightByBlocks>();
    EXPECT_EQ(block.BlocksLights().size(), 100u);

    season().SetIsNight(true);
    int on = 0;
    for (auto& lamp : block.BlocksLights()) {
        // Right after nightfall no lamp may still be at rest: each one, the inactive one included,
        // has begun one fade or the other.
        EXPECT_TRUE(lamp->lightSt == St::OffToOn || lamp->lightSt == St::OnToOff);
        on += lamp->lightSt == St::OffToOn;
    }
    // With a chance of 7 in 10, 100 lamps give 70 on average and a standard deviation of about
    // 4.6, so 55 to 85 allows more than three deviations on either side.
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
        // The lamps are out, yet the walls are bright: by day a room does not need its lamp to
        // have the daylight colour.
        expectColor(tint(numbered(i) + "Wall"), season().LightByDay, "wall");
    }
}

// Starting at night differs from nightfall: no share of the lamps stays dark, so both rooms must
// be lit and not just about seven in ten.
TEST_F(Lamps, ABlockStartingAtNightHasEveryLampOn) {
    restartAt("2026-07-14T21:00");
    scene({room("A", 0), room("B", 5)});
    for (const char* r : {"A", "B"}) {
        EXPECT_EQ(lamp(r).lightSt, St::TurnOn) << r;
        EXPECT_TRUE(lamp(r).LampLight->activeSelf()) << r;
        expectColor(tint(std::string(r) + "Wall"), season().LightByDay, r);
    }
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
        // A generator with the same seed repeats the same numbers, so the probe shows what the
        // shared one will draw next. Nothing may draw between the reseed and SetIsNight, or the
        // lamp gets a different number from the one tested here. The loop has no upper limit and
        // ends at the first seed that fits.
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

TEST_F(Lamps, EveryFurnishedRoomHasALampThatKnowsItsRoom) {
    for (const char* house : {"HouseRed", "HouseBlue", "HouseYellow", "Bakery", "ToyShop", "IceCream"}) {
        SCOPED_TRACE(house);
        // A new start for every house, because each root is looked up under the same name,
        // "House".
        restartAt("2026-07-14T21:00");
        scene({at(std::string("houses/") + house, 0, 0)});
        GameObject& root = *GameObject::find("House");
        auto* room = root.getComponentInChildren<LightDetector>();
        ASSERT_TRUE(room);
        ChangeLight* l = room->changeLight();
        ASSERT_TRUE(l);
        // The link has to hold both ways: the room leads to the lamp and the lamp back to that
        // room.
        EXPECT_EQ(l->pComp.get(), room);
        EXPECT_EQ(l->lightSt, St::TurnOn);
        EXPECT_TRUE(l->LampLight && l->LampLight->activeSelf());
        // Must stop the test when empty, since the next check reads the first element.
        ASSERT_FALSE(l->roomsObjects.empty());
        // The back wall has to lie under the first of the lamp's objects.
        EXPECT_TRUE(root.transform().find("Inside/Back")->isChildOf(l->roomsObjects[0]->transform()));
        for (auto* fill : root.getComponentsInChildren<StoreObjects>(true))
            EXPECT_EQ(fill->currentRoom.get(), room) << fill->gameObject().path();
    }
}

} // namespace
} // namespace Quendle::testing
