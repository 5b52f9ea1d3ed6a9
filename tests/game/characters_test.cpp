// The five characters on the real templates: the hand, falling, floors, eating, hats and things, repop.

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/town/trigger_back.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/game/characters_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <cmath>
#include <set>

namespace Quendle::testing {
namespace {

// The result is the enumerator's number, or -1 for an unknown name. Zero is a real value
// (PoohBeurk), so it cannot stand for "not found". Case matters and an instance suffix is not
// stripped, so callers have to pass the bare name.
TEST_F(Characters, EnumerationsMatchNamesExactly) {
    struct Case {
        int value, expected;
    } cases[] = {
        {FindValue<Floor>("Water"), 5},
        {FindValue<Floor>("Mud_Dance"), 4},
        {FindValue<Hat>("Witch"), 3},
        {FindValue<MusicalInstrument>("Triangle"), 5},
        {FindValue<Kinds::Tools>("Rake"), 4},
        {FindValue<Kinds::Tools>("Hammer"), 22},
        {FindValue<Food>("PoohBeurk"), 0},
        {FindValue<Food>("Pine_Cone"), 81},
        {FindValue<Food>("Pizza_Tomatoes"), 45},
        {FindValue<Kinds::Tools>("rake"), -1},
        {FindValue<Food>("Carrot(Clone)"), -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.value, c.expected);
}

TEST_F(Characters, ThePressHoldsTheCharacterAndTheReleaseDropsItIntoAFallAndALanding) {
    scene({ground(0, 12), at("Lapin", 0, -1.45f)});
    frames(30);
    auto& c = character("Lapin");
    auto* body = c.getComponent<tobbin::Rigidbody2D>();
    play({{1, fingerAtWorld("began", 0, -1.3f)},
          {2, fingerAtWorld("moved", 1, 0)},
          {4, fingerAtWorld("moved", 2, 1.5f)},
          {8, fingerAtWorld("ended", 2, 1.5f)}});
    // Six frames in, the finger rests at (2, 1.5) and the release is still two frames away, so
    // these checks see the character held. Being kinematic keeps gravity from pulling it off the
    // finger.
    frames(6);
    EXPECT_TRUE(c.IsDraging());
    EXPECT_TRUE(anim("Lapin").getBool("Drag"));
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(state("Lapin"), "Drag");
    EXPECT_NEAR(where("Lapin").x, 2, 0.05);
    EXPECT_NEAR(where("Lapin").y, 1.5, 0.05);
    // The states between release and rest are brief and their lengths are not fixed here, so 180
    // frames of them are gathered in a set and checked for membership afterwards. The latch is
    // likewise recorded at whatever frame it shows.
    std::set<std::string> seen;
    bool latched = false;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        seen.insert(state("Lapin"));
        latched = latched || anim("Lapin").getBool("IsInFallAnimation");
    }
    EXPECT_FALSE(c.IsDraging());
    EXPECT_FALSE(anim("Lapin").getBool("Drag"));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(seen.count("Fall") && seen.count("Land") && seen.count("Idle")) << seen.size();
    EXPECT_TRUE(latched);
    EXPECT_FALSE(anim("Lapin").getBool("IsInFallAnimation")); // the latch lets go once landed
    EXPECT_NEAR(where("Lapin").y, -1.45, 0.1);
    // The manager is shared, so a handler left behind after the drop would still be called on
    // later releases.
    EXPECT_TRUE(Tools::TouchEventManager::Instance()->OnRelease.empty());
}

// Five floors side by side; a character over each reads its type.
TEST_F(Characters, FloorTypesByWhatLiesBelow) {
    // Floor triggers are thin strips lying on the ground.
    auto strip = [](const char* name, float x) {
        // The two strips differ in name and place alone, so the name "Mud" is what makes type 3
        // out of type 2. Each is 0.2 high around y = -1.9, which puts its top at -1.8.
        return nlohmann::json{
            {"name", name},
            {"layer", "Grass"},
            {"position", {x, -1.9, 0}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {3, 0.2}}, {"isTrigger", true}}}}};
    };
    nlohmann::json objects = {ground(-6, 3),
                              strip("Lawn", -6),
                              ground(-2, 3, {{"name", "Pond"}, {"tag", "Water"}}),
                              ground(2, 3),
                              strip("Mud", 2),
                              ground(6, 3),
                              at("Tobbin", -6, -1.45f),
                              at("Lapin", -2, -1.45f),
                              at("Renard", 2, -1.45f),
                              at("Cochon", 6, -1.45f),
                              at("Ecureuil", 12, -1.45f)};
    scene(objects);
    frames(20);
    // The distance runs from the character's y of -1.45 down to the surface found: 0.35 to a
    // strip's top at -1.8, 0.55 to solid ground at -2. Over a strip the trigger counts, not the
    // ground beneath it.
    struct Case {
        const char* who;
        int floorType;
        float distance;
    } cases[] = {{"Tobbin", 2, 0.35f},   // a trigger on the Grass layer
                 {"Lapin", 5, 0.55f},    // solid water
                 {"Renard", 3, 0.35f},   // a trigger named Mud
                 {"Cochon", -1, 0.55f},  // solid ground
                 {"Ecureuil", -1, 200}}; // nothing within reach (it falls)
    for (auto& c : cases) {
        EXPECT_EQ(anim(c.who).getInteger("FloorType"), c.floorType) << c.who;
        // The value 200 is a fixed marker for "no floor found" and is compared exactly; real
        // distances get a tolerance, since the bodies settle under physics.
        if (c.distance < 100)
            EXPECT_NEAR(anim(c.who).getFloat("DistanceFloor"), c.distance, 0.15) << c.who;
        else
            EXPECT_EQ(anim(c.who).getFloat("DistanceFloor"), 200) << c.who;
    }
    EXPECT_EQ(state("Lapin"), "Swimming");

    // Mud, then solid ground, then the same mud again: the type is read again.
    GameObject::find("Renard")->transform().setPosition({6, -1.45f, 0});
    frames(5);
    EXPECT_EQ(anim("Renard").getInteger("FloorType"), -1);
    GameObject::find("Renard")->transform().setPosition({2, -1.45f, 0});
    frames(5);
    // If a floor met before were skipped as already known, the -1 from the solid ground would
    // remain here.
    EXPECT_EQ(anim("Renard").getInteger("FloorType"), 3);

    // Lifted out of the water onto solid ground, the swimmer takes things again.
    EXPECT_EQ(character("Lapin").FloorID, Floor::Water);
    // The new place is on the ground where Cochon stands at x = 6, close enough that either of
    // them may catch the crown dropped next.
    GameObject::find("Lapin")->transform().setPosition({6.6f, -1.45f, 0});
    frames(5);
    EXPECT_EQ(character("Lapin").FloorID, Floor::None);
    add({at("Crown", 6.6f, 0.5f)});
    frames(60);
    // The crown has costume number 1 and a bare head 0, so a sum of 1 means that one of the two
    // wears it, whichever it is.
    EXPECT_EQ(character("Lapin").CharacterCostumeID + character("Cochon").CharacterCostumeID, 1);
}

TEST_F(Characters, EatingByTasteAndTheFifthFoodGivesATummyAche) {
    scene({ground(0, 8), at("Lapin", 0, -1.45f)});
    frames(20);
    struct Case {
        const char* food;
        int appreciation;
        const char* state;
    } cases[] = {{"Carrot", 1, "Eat_Eating"},     // liked
                 {"Hamburger", -1, "Eat_Eating"}, // disliked
                 {"Apple", 0, "Eat_Eating"},      // neither
                 {"Carrot", 1, "Eat_Eating"},
                 {"Tomato", 0, "Indigestion"}}; // the fifth
    int eaten = 0;
    for (auto& c : cases) {
        add({at(c.food, 0, 0.5f)});
        std::string reached;
        // The wait ends at whichever of the two states comes first. After 90 frames without
        // either, the name stays empty and the comparison below fails.
        for (int i = 0; i < 90 && reached.empty(); ++i) {
            frames(1);
            if (state("Lapin") == "Eat_Eating" || state("Lapin") == "Indigestion")
                reached = state("Lapin");
        }
        ++eaten;
        EXPECT_EQ(reached, c.state) << c.food;
        EXPECT_EQ(anim("Lapin").getInteger("Food_appreciation"), c.appreciation) << c.food;
        EXPECT_EQ(GameObject::find(c.food), nullptr) << c.food << " is gone";
        // The log is not cleared between foods, and the carrot is served twice: the first time
        // eaten is 1 and one message is expected, the second time eaten is 4 and two are.
        EXPECT_EQ(logs.count(std::string("Mange ça ! ") + c.food),
                  c.food == std::string("Carrot") ? (eaten > 1 ? 2 : 1) : 1);
        // The next food is dropped from the same spot, so the current meal has to be over before
        // it arrives.
        frames(150); // the meal ends
    }
    // The count went back to zero with the tummy ache, so the next five foods start afresh.
    EXPECT_EQ(character("Lapin").nbFoodEat, 0);
}

TEST_F(Characters, AHatIsWornTakenOffByPressingItAndWornByAnotherCharacter) {
    scene({ground(0, 10), at("Lapin", -2, -1.45f), at("Tobbin", 2, -1.45f)});
    frames(20);
    add({at("Crown", -2, 0.5f)});
    frames(60);
    auto& lapin = character("Lapin");
    GameObject* crown = GameObject::find("Crown");
    ASSERT_EQ(lapin.currentHat.get(), crown);
    EXPECT_EQ(anim("Lapin").getInteger("CostumeID"), 1);
    EXPECT_TRUE(lapin._refHat->enabled());
    EXPECT_EQ(crown->getComponent<ObjectAttach>()->Owner(), &lapin);

    // Pressed on the head (a trigger, touchable in the town), it comes off and follows the finger.
    const glm::vec3 hat = crown->transform().position();
    // The finger rests above Tobbin from frame 4 to frame 14, so the hat is let go without speed
    // and drops straight onto the head below.
    play({{1, fingerAtWorld("began", hat.x, hat.y)},
          {2, fingerAtWorld("moved", 0, 1)},
          {4, fingerAtWorld("moved", 2, 0.5f)},
          {14, fingerAtWorld("ended", 2, 0.5f)}});
    // The finger is still down at this point: the hat leaves the head, and the animator and
    // _refHat are updated, without waiting for the release.
    frames(3);
    EXPECT_EQ(lapin.currentHat.get(), nullptr);
    EXPECT_EQ(anim("Lapin").getInteger("CostumeID"), 0);
    EXPECT_FALSE(lapin._refHat->enabled());
    frames(60);
    auto& tobbin = character("Tobbin");
    EXPECT_NEAR(crown->transform().position().x, 2, 0.3);
    EXPECT_EQ(tobbin.currentHat.get(), crown) << "a hat taken off can be worn again";
    EXPECT_EQ(tobbin.CharacterCostumeID, 1);

    // Switched off and on again, the character's animator gets its hat back.
    tobbin.gameObject().setActive(false);
    // No frame runs before the check, so switching on must itself hand the costume number back to
    // the animator.
    tobbin.gameObject().setActive(true);
    EXPECT_EQ(anim("Tobbin").getInteger("CostumeID"), 1);
}

TEST_F(Characters, ThingsTakenByKindAndAnUmbrellaGlides) {
    scene({ground(0, 14), at("Renard", -4, -1.45f), at("Cochon", 0, -1.45f), at("Ecureuil", 4, -1.45f)});
    frames(20);
    // Each thing starts above one character, and the characters stand 4 units apart, so there is
    // no doubt about who takes what.
    add({at("Rake", -4, 0.5f), at("Ball", 0, 0.5f), at("Umbrella", 4, 0.8f)});
    frames(60);
    EXPECT_EQ(character("Renard").GetEquipementName(), "Rake");
    // This is the number FindValue gives for "Rake". The ball leads to the general Carry state
    // instead, and the umbrella sets a flag of its own.
    EXPECT_EQ(anim("Renard").getInteger("ToolID"), 4);
    EXPECT_EQ(state("Renard"), "Use_Rake");
    EXPECT_EQ(character("Cochon").GetEquipementName(), "Ball");
    EXPECT_EQ(state("Cochon"), "Carry");
    EXPECT_TRUE(logs.contains("Carry Stuff Ball"));
    auto& squirrel = character("Ecureuil");
    ASSERT_EQ(squirrel.GetEquipementName(), "Umbrella");
    EXPECT_TRUE(anim("Ecureuil").getBool("HaveAnUmbrella"));

    // Dropped from high up it glides at a third of its gravity; taking the umbrella away restores it.
    auto* body = squirrel.getComponent<tobbin::Rigidbody2D>();
    const float start = squirrel.OriginalGravity;
    play({{1, fingerAtWorld("began", 4, -1.3f)},
          {2, fingerAtWorld("moved", 4, 2.5f)},
          {4, fingerAtWorld("ended", 4, 2.5f)}});
    // The release comes at frame 4, so by now the squirrel has been falling from y = 2.5 for a few
    // frames and is still in the air, where the reduced gravity applies.
    frames(8);
    EXPECT_FLOAT_EQ(body->gravityScale(), start / 3);
    // Passing null empties the hands. No frame follows, so the gravity and both animator flags
    // have to be put right within the call.
    squirrel.EquipStuff(nullptr);
    EXPECT_FLOAT_EQ(body->gravityScale(), start);
    EXPECT_FALSE(anim("Ecureuil").getBool("HaveAnUmbrella"));
    EXPECT_FALSE(anim("Ecureuil").getBool("HaveStuff"));

    // A new thing drops the old one back into the street, solid again.
    GameObject* rake = GameObject::find("Rake");
    // The umbrella was freed above and is handed over directly while Renard still holds the rake.
    // Letting go of the rake happens inside the same call: its body becomes dynamic, its collider
    // solid and its owner null. ToolID falls to 0 because the umbrella is not counted as a tool.
    character("Renard").EquipStuff(GameObject::find("Umbrella"));
    EXPECT_EQ(character("Renard").GetEquipementName(), "Umbrella");
    EXPECT_EQ(anim("Renard").getInteger("ToolID"), 0);
    EXPECT_FALSE(rake->getComponent<tobbin::Rigidbody2D>()->isKinematic());
    EXPECT_FALSE(rake->getComponent<tobbin::Collider2D>()->isTrigger());
    EXPECT_EQ(rake->getComponent<ObjectAttach>()->Owner(), nullptr);
}

TEST_F(Characters, SomethingFallenOutOfTheWorldComesBack) {
    // Cochon belongs to a block (it comes back 5 units above the block); the apple has none (it comes back
    // where it started, with a warning).
    scene({ground(0, 14),
           {{"name", "Block"},
            {"position", {-4, -2, 0}},
            {"components", {{{"type", "NightByBlocks"}}}},
            {"children", {at("Cochon", 3, 0.55f)}}},
           at("Apple", 3, -1.7f)});
    frames(10);
    EXPECT_EQ(GameObject::find("Cochon")->getComponent<ObjectAttach>()->currentBlock->gameObject().name(),
              "Block");
    // Both are moved far beyond the 14 units of ground, so nothing stops their fall. Cochon
    // started at world x = -4 + 3 = -1, so a later x of -4 can be told apart from a return to its
    // start.
    GameObject::find("Cochon")->transform().setPosition({30, 0, 0});
    GameObject::find("Apple")->transform().setPosition({-30, 0, 0});
    // The return lasts a moment and the bodies may shift after landing, so the x of each frame is
    // kept. Rounding to hundredths makes the lookup by equality work: -400 / 100 is exactly -4.
    std::set<float> cochonX, appleX;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        cochonX.insert(std::round(where("Cochon").x * 100) / 100);
        appleX.insert(std::round(where("Apple").x * 100) / 100);
    }
    EXPECT_TRUE(cochonX.count(-4.0f)) << "repopped above its block";
    EXPECT_TRUE(appleX.count(3.0f)) << "repopped at its start";
    // The ground's surface is at -2, so a height above -2.5 after 240 frames shows that they
    // landed on it and did not drop past it again.
    EXPECT_GT(where("Cochon").y, -2.5);
    EXPECT_GT(where("Apple").y, -2.5);
    EXPECT_TRUE(logs.contains("fell out of the world"));
}

} // namespace
} // namespace Quendle::testing
