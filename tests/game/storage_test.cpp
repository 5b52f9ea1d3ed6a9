// Storage furniture on the real templates: what fits, placing, storing by a drop, taking out, characters
// in the chest and the freezer, and the things that must never be lost or stored twice.

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/town/rangement.hpp"
#include "game/town/trigger_back.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
namespace {

using namespace Tobbinvale;
using tobbin::GameObject;

// Fixture for a block with a large toy chest and a small freezer on opposite sides of x = 0.
// Things are put in either by a scripted touch through carry(), which tests the whole drop path,
// or by calling TriggerBack() directly, which needs no contact with the box. scene() must run
// first, because the accessors look objects up by name and dereference the result unchecked.
class Storage : public SharedTest {
public:
    // A pavement (top at y = -2) in a block, a toy chest at x = -3 and a freezer at x = 3.
    void scene(nlohmann::json things = nlohmann::json::array()) {
        nlohmann::json all =
            nlohmann::json::array({at("storage/ToyChest", -3, -1.5f), at("storage/Freezer", 3, -1.35f)});
        for (auto& t : things)
            all.push_back(t);
        loadJson(streetBlock(all));
        frames(2);
    }
    static Rangement& chest() { return *GameObject::find("ToyChest")->getComponent<Rangement>(); }
    // The freezer's Rangement sits on the child "Box" of the object named "Frigo", not on the
    // template's root, so stored things have that box as their parent.
    static Rangement& freezer() {
        return *GameObject::find("Frigo")->transform().find("Box")->gameObject().getComponent<Rangement>();
    }
    static GameObject& thing(const char* name) { return *GameObject::find(name); }
    // Being stored means three links that must agree: the storage lists the thing, the thing's
    // parent is the storage's object, and its ObjectAttach points back to the storage. Checking
    // one alone would miss a half-finished store or release.
    static bool stored(const char* name, Rangement& in) {
        GameObject& g = thing(name);
        return in.Contains(&g) && g.parent() == &in.gameObject() &&
               g.getComponent<ObjectAttach>()->Storage == &in;
    }
    // Picks the thing up where it lies and drops it at (x, y).
    void carry(const char* name, float x, float y) {
        // The start point is read at the time of the call, so the same helper picks a thing up
        // from the pavement or out of a storage. The path goes through the midpoint in x, half a
        // unit above the target, so the thing comes down into the box from above.
        const glm::vec3 p = thing(name).transform().position();
        play({{1, fingerAtWorld("began", p.x, p.y)},
              {2, fingerAtWorld("moved", (p.x + x) / 2, y + 0.5f)},
              {3, fingerAtWorld("moved", x, y)},
              {4, fingerAtWorld("ended", x, y)}});
        // The 30 frames include the four scripted steps and leave 26 for the drop to be handled.
        frames(30);
    }
};

TEST_F(Storage, WhatFitsByTagCapacityAndTheOneCharacter) {
    scene();
    auto make = [](const char* tag) {
        GameObject* g = GameObject::create(tag);
        g->setTag(tag);
        return g;
    };
    // Builds a bare storage without a scene template, so that size, capacity and the character
    // rule vary independently.
    auto storage = [](bool large, int capacity, bool characters) {
        GameObject* g = GameObject::create("S");
        auto* r = g->addComponent<Rangement>();
        r->isLarge = large;
        r->numberOfObjects = capacity;
        r->isCharacterAllow = characters;
        r->Awake(); // choose the tag to check again after the fields were set
        return r;
    };
    struct Case {
        bool large;
        const char* tag;
        bool fits;
    } cases[] = {
        {true, "Food&RangeableSmall", true},     {true, "Rangeable", true}, {false, "Rangeable", false},
        {false, "Costume&RangeableSmall", true}, {true, "Food", false},     {true, "Player", false}};
    // Each case gets its own empty storage of capacity 3 with characters off, so only the tag and
    // the size decide. A large one takes both "Rangeable" and "RangeableSmall" things, a small one
    // only the latter; "Food" alone carries no storable part.
    for (auto& c : cases)
        EXPECT_EQ(storage(c.large, 3, false)->CheckContainable(make(c.tag)), c.fits) << c.tag;

    // Capacity 3 with characters allowed: the player takes one place and two things the others, so
    // the fourth call is refused. The second player is tried while two places are still free,
    // which shows that the refusal comes from the one-character rule and not from the capacity.
    Rangement* r = storage(true, 3, true);
    ASSERT_TRUE(r->TriggerBack(make("Player"), true));
    EXPECT_TRUE(r->characterInside);
    EXPECT_FALSE(r->CheckContainable(make("Player"))) << "a second character, room left";
    EXPECT_TRUE(r->TriggerBack(make("Rangeable"), true));
    EXPECT_TRUE(r->TriggerBack(make("Rangeable"), true));
    EXPECT_FALSE(r->TriggerBack(make("Rangeable"), true)) << "the character counts: two more fit";
}

TEST_F(Storage, ARackSpreadsItsThingsAndLaterOnesDrawInFront) {
    scene({at("characters/Apple", -6, -1.73f, "A"), at("characters/Banana", -6.6f, -1.73f, "B"),
           at("characters/Pear", -5.4f, -1.73f, "C")});
    Rangement& r = chest();
    // The rack reaches from -3.6 to -2.4, and the expected places are fractions of its half width,
    // 0.6, around the centre.
    const float centre = -3, half = 0.6f, z = r.transform().position().z;
    ASSERT_TRUE(r.TriggerBack(&thing("A"), true));
    ASSERT_TRUE(r.TriggerBack(&thing("B"), true));
    // Two things are not placed symmetrically: the first goes to -3 - 0.3 = -3.3 and the second to
    // -3 + 0.15 = -2.85. The third thing moves the second one to the centre, so storing lays out
    // the whole row again.
    EXPECT_NEAR(thing("A").transform().position().x, centre - 0.5f * half, 1e-4);
    EXPECT_NEAR(thing("B").transform().position().x, centre + 0.25f * half, 1e-4);
    ASSERT_TRUE(r.TriggerBack(&thing("C"), true));
    const char* names[] = {"A", "B", "C"};
    const float xs[] = {-0.5f, 0, 0.5f};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 p = thing(names[i]).transform().position();
        EXPECT_NEAR(p.x, centre + xs[i] * half, 1e-4) << names[i];
        // Depth falls by a third per place with three things: z - 1/3, z - 2/3, z - 1. The smaller
        // z draws in front, so the order of storing is also the drawing order.
        EXPECT_NEAR(p.z, z - (i + 1) / 3.0f, 1e-4) << names[i];
        // standing on the bottom of the box (their colliders are 0.5 high)
        EXPECT_NEAR(p.y, -1.5f - 0.22f - 0.45f + 0.25f, 1e-4) << names[i];
        EXPECT_EQ(thing(names[i]).getComponent<tobbin::SpriteRenderer>()->sortingLayerName,
                  "CharacterOutside");
    }
    EXPECT_EQ(r.GetObject(2), &thing("C"));
    // An index past the end or below zero gives null instead of reading outside the list.
    EXPECT_EQ(r.GetObject(3), nullptr);
    EXPECT_EQ(r.GetObject(-1), nullptr);
}

TEST_F(Storage, FoodDroppedIntoTheFreezerIsStoredTakenOutAndStaysOut) {
    scene({at("characters/Apple", 0, -1.73f), at("characters/Cheese", 1, -1.73f)});
    carry("Apple", 3, -1.4f);
    ASSERT_TRUE(stored("Apple", freezer()));
    auto* body = thing("Apple").getComponent<tobbin::Rigidbody2D>();
    // A stored thing must neither fall nor push others, so its body is kinematic and its collider
    // a trigger; taking it out has to undo both.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(thing("Apple").getComponent<tobbin::Collider2D>()->isTrigger());
    EXPECT_EQ(thing("Apple").layer(), freezer().gameObject().layer());

    carry("Apple", -0.5f, 0);
    EXPECT_FALSE(freezer().Contains(&thing("Apple")));
    EXPECT_EQ(thing("Apple").getComponent<ObjectAttach>()->Storage, nullptr);
    // Back outside it belongs to the block again, not to the scene's root.
    EXPECT_EQ(thing("Apple").parent(), GameObject::find("Block"));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(thing("Apple").getComponent<tobbin::Collider2D>()->isTrigger());
    EXPECT_EQ(thing("Apple").getComponent<tobbin::SpriteRenderer>()->sortingLayerName, "ObjectOutside");
    frames(90); // thrown by the drag: let it come to rest
    const glm::vec3 out = thing("Apple").transform().position();
    EXPECT_LT(out.x, 1) << "it fell out of the freezer";

    // Storing the cheese lays out the freezer's content anew, which would move the apple too if
    // the freezer still held on to it.
    carry("Cheese", 3, -1.4f);
    EXPECT_TRUE(stored("Cheese", freezer()));
    EXPECT_NEAR(thing("Apple").transform().position().x, out.x, 0.05) << "never pulled back in";
    // With both carries over, no release handler may remain subscribed at the manager.
    EXPECT_TRUE(Tools::TouchEventManager::Instance()->OnRelease.empty());
}

// A take-me trigger switches off at any storage, taken or not; the next drop arms it again.
TEST_F(Storage, AThingRefusedByAStorageCanBeStoredElsewhereAfterItsNextDrop) {
    scene({at("characters/Rake", 0, -1.73f)});
    carry("Rake", 3, -1.4f); // the freezer is small: a rake does not fit
    EXPECT_FALSE(freezer().Contains(&thing("Rake")));
    // The trigger is a child of the thing itself. The refused drop has switched it off, so the
    // second carry succeeds only if its own drop switches it on again.
    tobbin::Transform* trigger = thing("Rake").transform().find("TriggerBack");
    ASSERT_TRUE(trigger);
    EXPECT_FALSE(trigger->gameObject().activeSelf());
    carry("Rake", -3, -1.4f);
    EXPECT_TRUE(stored("Rake", chest()));
}

// One storage with the values a character must show inside it: storageId is what CharacterIsStored
// reads, with 0 kept for "not stored", and state is the animator state it rests in.
struct CharacterCase {
    const char* storage;
    int storageId;
    const char* state;
};

class StoredCharacter : public Storage, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(StoredCharacter, IsConfinedTakenOutByAPressAndCanBeStoredAgain) {
    const CharacterCase& c = GetParam();
    const float x = std::string(c.storage) == "chest" ? -3 : 3;
    scene({at("characters/Lapin", 0, -1.45f)});
    auto& lapin = *thing("Lapin").getComponent<CharacterAnimationManager>();
    Rangement& r = std::string(c.storage) == "chest" ? chest() : freezer();
    // The second round repeats the whole cycle with the same character, so anything left over from
    // the first, such as a set characterInside or a kinematic body, would make it fail.
    for (int round = 0; round < 2; ++round) {
        carry("Lapin", x, -1.2f);
        ASSERT_TRUE(stored("Lapin", r)) << "round " << round;
        EXPECT_TRUE(r.characterInside);
        EXPECT_EQ(lapin.CharacterIsStored, c.storageId);
        // The state machine gets some frames to reach the confined state before its name is read.
        frames(10);
        EXPECT_EQ(std::string(lapin.animator->currentStateInfo(0).shortName), c.state);
        carry("Lapin", 0, 0);
        EXPECT_FALSE(r.Contains(&thing("Lapin")));
        EXPECT_FALSE(r.characterInside);
        EXPECT_EQ(lapin.CharacterIsStored, 0);
        EXPECT_FALSE(lapin.getComponent<tobbin::Rigidbody2D>()->isKinematic());
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, StoredCharacter,
                         ::testing::Values(CharacterCase{"chest", 1, "Confined"},
                                           CharacterCase{"freezer", 2, "Confined_Cold"}));

// Whistling sends the press and the release by message: a stored character leaves its storage for good.
TEST_F(Storage, AWhistledCharacterLeavesTheStorageFree) {
    scene({at("characters/Renard", 0, -1.45f), at("characters/Lapin", 1, -1.45f)});
    carry("Renard", 3, -1.2f);
    ASSERT_TRUE(stored("Renard", freezer()));
    thing("Renard").sendMessage("MouseDown");
    thing("Renard").sendMessage("MouseUp");
    // Moved by code between the two storages, with no finger involved; over the next 40 frames a
    // storage that still held the character could pull it back towards x = 3.
    thing("Renard").transform().setPosition({0, 1, -10});
    frames(40);
    EXPECT_FALSE(freezer().Contains(&thing("Renard")));
    EXPECT_FALSE(freezer().characterInside);
    // A storage takes one character only, so this drop succeeds only if the whistled one really
    // gave up its place.
    carry("Lapin", 3, -1.2f);
    EXPECT_TRUE(stored("Lapin", freezer())) << "another character fits again";
    EXPECT_GT(thing("Renard").transform().position().x, -1) << "not pulled back in";
    EXPECT_LT(thing("Renard").transform().position().x, 1);
}

TEST_F(Storage, OnlyAStorageWhoseParentIsNamedFrigoIsAFridge) {
    scene();
    // Named like the freezer's own box but without a parent: the object's own name must not count,
    // and a missing parent must give false rather than a crash.
    GameObject* root = GameObject::create("Box");
    auto* atRoot = root->addComponent<Rangement>();
    EXPECT_TRUE(freezer().IsFridge());
    EXPECT_FALSE(chest().IsFridge()); // its parent is the block
    EXPECT_FALSE(atRoot->IsFridge());
}

// A thing stored with its own take-me trigger still armed (stored by code) meets the box at every step.
TEST_F(Storage, AThingIsStoredOnceAndATakenOutOneIsNeverPulledBack) {
    scene({at("characters/Apple", 6, -1.73f), at("characters/Pear", 6.6f, -1.73f)});
    // Stored by code from x = 6, without a drop that would have switched the trigger off. After 30
    // frames of contact the list must still hold the apple once.
    ASSERT_TRUE(freezer().TriggerBack(&thing("Apple"), true));
    frames(30);
    EXPECT_EQ(freezer().objetsRanges.size(), 1u);
    carry("Apple", 0, 0);
    EXPECT_FALSE(freezer().Contains(&thing("Apple")));
    // Both calls lay out the freezer again, first directly and then by storing the pear, and
    // neither may touch the apple.
    freezer().UpdateObjectPosition();
    ASSERT_TRUE(freezer().TriggerBack(&thing("Pear"), true));
    frames(5);
    EXPECT_LT(thing("Apple").transform().position().x, 1) << "the taken-out apple stays out";
}

TEST_F(Storage, DestroyedThingsFreeTheirPlaces) {
    scene({at("characters/Apple", 6, -1.73f), at("characters/Pear", 6.6f, -1.73f)});
    // With a single place, the pear fits only if the destroyed apple no longer counts. The frame
    // in between lets the delayed destruction happen.
    chest().numberOfObjects = 1;
    ASSERT_TRUE(chest().TriggerBack(&thing("Apple"), true));
    tobbin::Destroy(&thing("Apple"));
    frames(1);
    EXPECT_TRUE(chest().TriggerBack(&thing("Pear"), true));
    EXPECT_EQ(chest().objetsRanges.size(), 1u);
}

TEST_F(Storage, TheBlockRegisterLeavesAStoredThingInItsStorage) {
    scene({at("characters/Apple", 6, -1.73f)});
    ASSERT_TRUE(chest().TriggerBack(&thing("Apple"), true));
    const glm::vec3 placed = thing("Apple").transform().position();
    // The block is handed a thing that already hangs under the chest; adding it must not change
    // its parent or move it.
    GameObject::find("Block")->getComponent<NightByBlocks>()->AddObject(&thing("Apple"));
    frames(3);
    EXPECT_TRUE(stored("Apple", chest()));
    EXPECT_NEAR(thing("Apple").transform().position().x, placed.x, 1e-3);
}

TEST_F(Storage, ADisabledStorageHidesItsThingsAndShowsThemAgainInPlace) {
    scene({at("characters/Apple", 6, -1.73f), at("characters/Lapin", 0, -1.45f)});
    carry("Lapin", -3, -1.2f);
    ASSERT_TRUE(chest().TriggerBack(&thing("Apple"), true));
    // The references are taken while both things are active and are used on while they are
    // switched off.
    GameObject &apple = thing("Apple"), &lapin = thing("Lapin");
    Rangement& r = chest();
    const glm::vec3 placed = apple.transform().position();
    r.gameObject().setActive(false);
    // The things' own active flags are checked, not just the state inherited from the chest, so
    // switching the chest on again has to restore them as well.
    EXPECT_FALSE(apple.activeSelf());
    EXPECT_FALSE(lapin.activeSelf());
    r.transform().translate({1, 0, 0}); // laid out elsewhere meanwhile
    r.gameObject().setActive(true);
    frames(2);
    EXPECT_TRUE(apple.activeInHierarchy());
    EXPECT_TRUE(lapin.activeInHierarchy());
    // The chest moved by 1 while it was off, so the apple must turn up at its old x plus 1: its
    // place is relative to the chest.
    EXPECT_NEAR(apple.transform().position().x, placed.x + 1, 1e-3);
    EXPECT_TRUE(stored("Lapin", chest()));
}

} // namespace
} // namespace Quendle::testing
