// Painting the street for the time of day: the markers, the shared tinted materials, the unlit colours of
// movable things, and a whole block repainted at nightfall; movable things handed from block to block.

#include "engine/physics/collider2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quad_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/environment/night_paint.hpp"
#include "game/town/block_manager.hpp"
#include "game/town/block_spawner_data.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Quendle::testing {
namespace {

using tobbin::Color;
using tobbin::GameObject;
using namespace Tobbinvale;

// Builds small streets from JSON, changes the time of day through GSeason and checks which colour
// and which material each renderer ends up with. Things listed with a block as fixed are painted
// together with their children, while characters and loose objects standing in it take unlit
// colours of their own. Comparing material pointers tells a shared material from a separate one,
// which equal colours cannot show. The later tests lay out several blocks through a BlockManager
// and call a block's trigger exit by hand, to see which block holds an apple afterwards.
nlohmann::json sprite(const char* name, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json r = {{"type", "SpriteRenderer"}};
    // Merged over the defaults, so extra can add a field such as the material and would also
    // replace the type.
    r.update(extra);
    return {{"name", name}, {"components", {r}}};
}

// Fixture with one block that holds each kind of thing the painting treats differently. Its
// helpers look things up by name on every call, so they need street() to have run and the thing to
// be active.
class Night : public SharedTest {
public:
    // A block whose fixed things are the street (with the marked things under it); a character and an
    // apple stand in it.
    void street() {
        // The tag sits on the parent alone; the bulb below it has none, which lets a test see that
        // the exemption covers the whole subtree.
        nlohmann::json lamp = sprite("Lamp");
        lamp["tag"] = "LighterThanNight";
        lamp["children"] = {sprite("LampBulb")};
        nlohmann::json glow = sprite("Glow");
        glow["tag"] = "DiplayDuringNight";
        glow["children"] = {sprite("GlowInside")};
        nlohmann::json street = sprite("Street");
        street["id"] = "street";
        // House and Shop are plain and can share a material. FloorTiles and FX_Windows differ from
        // them just by name, and Cover just by its material.
        street["children"] = {sprite("House"),
                              sprite("Shop"),
                              lamp,
                              glow,
                              sprite("FloorTiles"),
                              sprite("FX_Windows"),
                              sprite("Cover", {{"material", "Effects/Overlay"}})};
        // OutsideObjects names the street's root only, so everything below it is reached by
        // walking its tree. The trigger is 14 wide and 32 high, centred 4 up: it spans x from -7
        // to 7 and y from -12 to 20, and both the character and the apple start inside. The
        // ground's top is at -2.8 + 0.8 = -2.
        loadJson(
            {{"objects",
              {cameraNode(),
               {{"name", "Block"},
                {"layer", "Blocks"},
                {"components",
                 {{{"type", "NightByBlocks"}, {"OutsideObjects", {"street"}}},
                  {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {14, 32}}, {"offset", {0, 4}}}}},
                {"children",
                 {street,
                  {{"name", "Ground"},
                   {"layer", "Grass"},
                   {"position", {0, -2.8, 0}},
                   {"components", {{{"type", "BoxCollider2D"}, {"size", {14, 1.6}}}}}},
                  {{"template", "characters/Cochon"}, {"position", {1, -1.5, 0}}},
                  {{"template", "characters/Apple"}, {"position", {-1, -1.7, 0}}}}}}}}});
        // The character and the apple are not listed in the JSON; a few frames have to pass before
        // the tests rely on the block holding them.
        frames(3);
    }
    // Dereferences without a check: the name must belong to an active object that has a renderer.
    static tobbin::Renderer& renderer(const char* name) {
        return *GameObject::find(name)->getComponent<tobbin::Renderer>();
    }
    static Color tint(const char* name) { return renderer(name).tint(); }
    // Found through its parent: hidden things are not found by name.
    static GameObject* glow() { return &GameObject::find("Street")->transform().find("Glow")->gameObject(); }
    static NightByBlocks& block() { return *GameObject::find("Block")->getComponent<NightByBlocks>(); }
};

// Compares red, green and blue only. Alpha is left out, so a wrong alpha goes unnoticed here.
void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
}

TEST_F(Night, TheKeyOfAColourLeavesAlphaOutAndTruncates) {
    // The expected keys fit whole hundredths of each channel, with green weighted by 100 and blue
    // by 10000. Full green is 100 * 100 = 10000, and a blue of 0.01 is 1 * 10000, the same key, so
    // two quite different colours can meet.
    EXPECT_EQ(tintKey({0, 1, 0, 1}), 10000);
    EXPECT_EQ(tintKey({0, 0, 0.01f, 1}), 10000);
    EXPECT_EQ(tintKey({0.5f, 0.5f, 0.5f, 0.2f}), tintKey({0.5f, 0.5f, 0.5f, 1}));
    // 12.9 hundredths are cut to 12; rounding would give 13.
    EXPECT_EQ(tintKey({0.129f, 0, 0, 1}), 12);
}

TEST_F(Night, NightfallRepaintsTheStreetAndKeepsMarkedThings) {
    restartAt("2026-07-14T12:00");
    street();
    GSeason& season = GSeason::Instance();
    EXPECT_FALSE(glow()->activeSelf()) << "hidden by day";

    season.SetIsNight(true);
    const Color night = season.LightOutsideByNight;
    for (const char* name : {"Street", "House", "Shop", "FloorTiles", "FX_Windows"})
        expectColor(tint(name), night, name);
    // Things on a shared material share the one of their colour; Floor and FX things colour their own.
    EXPECT_EQ(renderer("House").sharedMaterial(), renderer("Shop").sharedMaterial());
    // The colours are equal here, as checked above, so only the pointers can show that these two
    // do not use the common material.
    EXPECT_NE(renderer("FloorTiles").sharedMaterial(), renderer("House").sharedMaterial());
    EXPECT_NE(renderer("FX_Windows").sharedMaterial(), renderer("House").sharedMaterial());
    // Never painted: the lamp and all below it, an effect quad, what is under a night-only thing.
    for (const char* name : {"Lamp", "LampBulb", "Cover"})
        expectColor(tint(name), {1, 1, 1, 1}, name);
    // Reached through its parent and by index, and so independent of whether the lookup by name
    // would find it.
    expectColor(glow()->transform().child(0)->gameObject().getComponent<tobbin::Renderer>()->tint(),
                {1, 1, 1, 1}, "under a night-only thing");
    EXPECT_TRUE(glow()->activeSelf()) << "shown at night";
    // Movable things take the unlit colours: a character its own, a free object the objects'.
    expectColor(tint("Body"), season.characterWithoutLight, "character body");
    expectColor(tint("Apple"), season.objectWithoutLight, "apple");

    // Remembered at night, to be compared after the switch to day: the colour has to change inside
    // this material while the renderer keeps pointing to it.
    const tobbin::Material* body = renderer("Body").sharedMaterial();
    season.SetIsNight(false);
    for (const char* name : {"Street", "House", "FloorTiles", "Body", "Apple"})
        expectColor(tint(name), season.LightByDay, name);
    EXPECT_FALSE(glow()->activeSelf());
    EXPECT_EQ(renderer("Body").sharedMaterial(), body)
        << "a switch colours the block's materials, not its things";
}

TEST_F(Night, AMovableThingThatLeavesTheBlockKeepsItsColourOnTheCachesMaterial) {
    restartAt("2026-07-14T12:00");
    street();
    GSeason& season = GSeason::Instance();
    season.SetIsNight(true);
    for (const char* name : {"Apple", "Body"}) {
        SCOPED_TRACE(name);
        GameObject* thing = GameObject::find(name);
        // The block lists whole things, so the climb stops at the direct child of the block: from
        // Body it goes up to the character. It relies on the thing standing somewhere under the
        // block, as otherwise it would run past the top of the tree.
        while (thing->parent() != GameObject::find("Block"))
            thing = thing->parent();
        const Color unlit = tint(name);
        block().RemoveObject(thing);
        // Turns to day. Anything the block still painted would now go to the daylight colour, so
        // an unchanged tint shows that it has let go.
        season.SetIsNight(!season.IsNight());
        expectColor(tint(name), unlit, "no longer the block's to paint");
        // The cache is asked for the same effect and colour and must return the very material the
        // thing now wears. Had the thing kept the block's own material, the switch above would
        // have recoloured it.
        EXPECT_EQ(renderer(name).sharedMaterial(),
                  TintCache::blocks().material(tobbin::MaterialEffect::Sprite, unlit, nullptr).get());
        // Back to night, so that the next thing also starts from its unlit colour.
        season.SetIsNight(true);
    }
    // The apple and the character were the block's only movable things, so nothing may remain.
    EXPECT_TRUE(block().TmpOutsideObjects.empty());
}

// No SetIsNight call is made here: the colours must come from the block's own start-up.
TEST_F(Night, ABlockStartingAtNightIsPaintedForTheNight) {
    restartAt("2026-07-14T21:00");
    street();
    expectColor(tint("House"), GSeason::Instance().LightOutsideByNight, "house");
    expectColor(tint("Apple"), GSeason::Instance().objectWithoutLight, "apple");
    EXPECT_TRUE(glow()->activeSelf());
}

TEST_F(Night, ColoursOfOneKeyShareAMaterialAndRepaintsMakeNoNewOnes) {
    restartAt("2026-07-14T12:00");
    street();
    GameObject* house = GameObject::find("House");
    GameObject* shop = GameObject::find("Shop");
    // Green and a faint blue have the same key, 10000, and the second also has another alpha, so
    // the shop must get the material already made for the house.
    NightByBlocks::SwitchColor(house, {0, 1, 0, 1}, false, false);
    NightByBlocks::SwitchColor(shop, {0, 0, 0.01f, 0.5f}, false, false);
    EXPECT_EQ(renderer("House").sharedMaterial(), renderer("Shop").sharedMaterial());

    GSeason& season = GSeason::Instance();
    season.SetIsNight(true);
    season.SetIsNight(false);
    // Counted after one full night and day, when the materials for both times exist. The four
    // switches that follow (night, day, night, day) may only reuse them.
    const std::size_t warm = TintCache::blocks().size();
    for (int i = 0; i < 4; ++i)
        season.SetIsNight(i % 2 == 0);
    EXPECT_EQ(TintCache::blocks().size(), warm);
}

TEST_F(Night, EachEngineTintsWithMaterialsMadeFromItsOwnThings) {
    // A picture quad painted green, then in the next engine another quad with another picture: a tinted
    // material made in the first engine would draw the first picture.
    for (unsigned char red : {0, 255}) {
        SCOPED_TRACE(static_cast<int>(red));
        restartAt("2026-07-14T12:00");
        loadJson(
            {{"objects", {cameraNode(), {{"name", "Sign"}, {"components", {{{"type", "QuadRenderer"}}}}}}}});
        // The sign stands in no block; it is painted by calling SwitchColor directly.
        auto& quad = *GameObject::find("Sign")->getComponent<tobbin::QuadRenderer>();
        auto picture = std::make_shared<tobbin::Material>();
        // The red value is the one thing that differs between the two passes: 0 in the first
        // engine, 255 in the second.
        const std::shared_ptr<tobbin::Texture> texture = tobbin::Texture::solid(2, 2, red, 0, 0);
        picture->setTexture("_MainTex", texture);
        quad.setSharedMaterial(picture);
        NightByBlocks::SwitchColor(GameObject::find("Sign"), {0, 1, 0, 1}, false, false);
        expectColor(quad.tint(), {0, 1, 0, 1}, "sign");
        // The tinted material has to carry over this pass's texture. A material kept from the
        // first engine under the same colour would still point to the first texture.
        EXPECT_EQ(quad.sharedMaterial()->getTexture("_MainTex").get(), texture.get());
    }
}

TEST_F(Night, DestroyedAndRepeatedThingsLeaveTheBlockLists) {
    restartAt("2026-07-14T12:00");
    street();
    NightByBlocks& b = block();
    // The street is already listed from loading, so both calls below are repeats and the size must
    // not move.
    const std::size_t fixed = b.OutsideObjects.size();
    b.AddObject(GameObject::find("Street"));
    b.AddObject(GameObject::find("Street"));
    EXPECT_EQ(b.OutsideObjects.size(), fixed) << "a thing registered again is listed once";
    ASSERT_TRUE(b.Contains(GameObject::find("Apple")));
    const std::size_t movable = b.TmpOutsideObjects.size();
    tobbin::Destroy(GameObject::find("Apple"));
    // Destroy does not have to take effect at once; the frame lets the apple really go.
    frames(1);
    GSeason::Instance().SetIsNight(true);
    // Read only after a switch, so the test asks that the dead entry is gone once the block has
    // painted, not at which moment it is dropped.
    EXPECT_EQ(b.TmpOutsideObjects.size(), movable - 1);
}

TEST_F(Night, WhatChangedInTheTreesSinceTheLastSwitchIsPaintedAtTheNext) {
    restartAt("2026-07-14T12:00");
    street();
    // An object without a renderer, in the tree during both switches below, so the block has
    // already come across it with nothing to paint.
    GameObject* bare = GameObject::create("Bare");
    bare->transform().setParent(&GameObject::find("Street")->transform());
    GSeason& season = GSeason::Instance();
    season.SetIsNight(true);
    // One full cycle before the changes: if the block remembers what it found in the trees, that
    // memory now exists and is about to become out of date.
    season.SetIsNight(false);

    // A change to make, then the colour and the kind of material expected after the next switch.
    // The change returns the object itself, as a rename makes the old name useless for finding it.
    struct Case {
        const char* what;
        std::function<GameObject*()> change;
        Color want;
        bool sharesTheStreetsMaterial;
    };
    // The tagged house is expected in plain white, spelled out here and not read from the season,
    // because it must ignore the night.
    const Color night = season.LightOutsideByNight, day = {1, 1, 1, 1};
    const Case cases[] = {
        {"a thing moved under the street",
         [] {
             // Put under the street without telling the block, which has to discover it by itself.
             GameObject* moved = GameObject::create("Moved");
             moved->addComponent<tobbin::SpriteRenderer>();
             moved->transform().setParent(&GameObject::find("Street")->transform());
             return moved;
         },
         night, true},
        {"a renderer added",
         [&] {
             bare->addComponent<tobbin::SpriteRenderer>();
             return bare;
         },
         night, true},
        {"a thing tagged to keep its colours",
         [] {
             GameObject* house = GameObject::find("House");
             house->setTag("LighterThanNight");
             return house;
         },
         day, false},
        {"a thing renamed to colour its own material",
         [] {
             GameObject* shop = GameObject::find("Shop");
             shop->setName("FX_Shop");
             return shop;
         },
         night, false},
    };
    // All the changes are made by day and one switch follows, so every case is judged by that same
    // repaint.
    std::vector<GameObject*> changed;
    for (const Case& c : cases)
        changed.push_back(c.change());
    season.SetIsNight(true);
    const tobbin::Material* street = renderer("Street").sharedMaterial();
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const tobbin::Renderer& r = *changed[i]->getComponent<tobbin::Renderer>();
        expectColor(r.tint(), cases[i].want, cases[i].what);
        // Compares two yes or no answers: sharing the street's material where it should not fails
        // just like not sharing where it should.
        EXPECT_EQ(r.sharedMaterial() == street, cases[i].sharesTheStreetsMaterial) << cases[i].what;
    }
}

TEST_F(Night, AThingMovedToAnotherPointOfTheBlockTakesThatPointsColour) {
    restartAt("2026-07-14T21:00");
    street();
    GSeason& season = GSeason::Instance();
    const Color character = season.characterWithoutLight, object = season.objectWithoutLight;
    GameObject& apple = *GameObject::find("Apple");
    // The head goes from the character to the apple; a shine and a leaf that keeps its colours join it.
    GameObject::find("Head")->transform().setParent(&apple.transform());
    // Named like an effect, so by the rule for FX things it colours a material of its own, but
    // with the colour of the apple it hangs on.
    GameObject* shine = GameObject::create("FX_Shine");
    GameObject* leaf = GameObject::create("Leaf");
    leaf->setTag("LighterThanNight");
    for (GameObject* added : {shine, leaf}) {
        added->addComponent<tobbin::SpriteRenderer>();
        added->transform().setParent(&apple.transform());
    }
    // The block already stands at night, so it goes through day first; the second call is then a
    // real change that paints the moved things.
    season.SetIsNight(false);
    season.SetIsNight(true);
    // Body and ArmL stayed behind and keep the character's colour, so the head's colour has to
    // come from where it hangs now.
    expectColor(tint("Head"), object, "head, now the apple's");
    expectColor(tint("FX_Shine"), object, "shine");
    expectColor(leaf->getComponent<tobbin::Renderer>()->tint(), {1, 1, 1, 1}, "leaf");
    expectColor(tint("Body"), character, "body");
    expectColor(tint("ArmL"), character, "arm, still the character's");
    // Two colours need two materials: were the head still on the one it shared with the body
    // parts, it would be painted along with them.
    EXPECT_NE(renderer("Head").sharedMaterial(), renderer("ArmL").sharedMaterial());
}

// A street of six-unit blocks laid out by the block manager, with an apple that a block hands on when it
// leaves through an edge.
class HandOver : public SharedTest {
public:
    // Lays out n copies of the same block template and waits until the manager has built them.
    // Tests may touch clone() and edges() only after that.
    void street(int n) {
        nlohmann::json blocs = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            blocs.push_back({{"template", "blocks/Block"}});
        loadJson({{"objects",
                   {cameraNode(),
                    {{"name", "Street"}, {"id", "street"}},
                    {{"name", "Manager"},
                     {"components", {{{"type", "BlockManager"}, {"BlocOwner", "street"}, {"Blocs", blocs}}}}},
                    {{"template", "characters/Apple"}, {"position", {0, -1.7, 0}}}}}});
        // Cloning can take several frames; the limit of 60 turns a manager that never gets ready
        // into a failure instead of an endless wait.
        for (int frame = 0; frame < 60 && !manager().ready(); ++frame)
            frames(1);
        ASSERT_TRUE(manager().ready());
    }
    static BlockManager& manager() { return *GameObject::find("Manager")->getComponent<BlockManager>(); }
    // Takes the index as it is: it must be below the number of blocks, and the entry must not be
    // null at that moment.
    static GameObject& clone(int i) { return *manager().mInstances[static_cast<std::size_t>(i)]; }
    static NightByBlocks& block(int i) { return *clone(i).getComponent<NightByBlocks>(); }
    static BlockSpawnerData& edges(int i) { return *clone(i).getComponent<BlockSpawnerData>(); }
    static GameObject& apple() { return *GameObject::find("Apple"); }
    // Registers the apple in block `from`, puts it at x and lets it leave that block's trigger.
    static void leave(int from, float x) {
        block(from).AddObject(&apple());
        // Only x changes; height and depth are kept, so a test can see that the hand-over leaves y
        // alone.
        const glm::vec3 p = apple().transform().position();
        apple().transform().setPosition({x, p.y, p.z});
        for (auto* c : apple().getComponents<tobbin::Collider2D>())
            if (!c->isTrigger())
                block(from).OnTriggerExit2D(*c);
    }
};

TEST_F(HandOver, OffTheRightEdgeOfTheLastBlockToBlockZerosLeftEdge) {
    // Four blocks are numbered 0 to 3, so to the right of block 3 the street wraps round to block
    // 0.
    street(4);
    clone(0).transform().setPosition({100, 0, 0}); // away from the last block, as after a pan
    const float y = apple().transform().position().y;
    // Half a unit past the edge, which is enough to count as having left.
    leave(3, edges(3).rightEdge() + 0.5f);
    EXPECT_TRUE(block(0).Contains(&apple()));
    EXPECT_FALSE(block(3).Contains(&apple()));
    // The apple does not keep its half unit of overshoot: it is put exactly on the new block's
    // left edge, far away at the place block 0 was moved to.
    EXPECT_FLOAT_EQ(apple().transform().position().x, edges(0).leftEdge());
    EXPECT_FLOAT_EQ(apple().transform().position().y, y);
    EXPECT_EQ(apple().parent(), &clone(0)) << "it moves with its new block";
}

TEST_F(HandOver, AThingStillInsideOrWithNoNeighbourToTakeItStaysInItsBlock) {
    street(4);
    // The trigger exit is reported although the apple is half a unit short of the edge, so the
    // block has to check the position itself and not rely on the call.
    const float inside = edges(1).rightEdge() - 0.5f;
    leave(1, inside);
    EXPECT_TRUE(block(1).Contains(&apple())) << "still between the edges";

    // During start-up cloning the neighbour may not exist yet.
    tobbin::Ref<GameObject> next = manager().mInstances[2];
    manager().mInstances[2] = nullptr;
    const float out = edges(1).rightEdge() + 0.5f;
    clone(3).transform().setPosition({100, 0, 0}); // nothing stands at x either
    clone(0).transform().setPosition({200, 0, 0});
    leave(1, out);
    manager().mInstances[2] = next;
    EXPECT_TRUE(block(1).Contains(&apple()));
    // The apple is not pulled back either: it stays where it was put, outside the edge, and still
    // belongs to block 1.
    EXPECT_FLOAT_EQ(apple().transform().position().x, out);
}

TEST_F(HandOver, ABlockWithoutAStreetKeepsWhatLeavesIt) {
    loadJson({{"objects",
               {cameraNode(),
                {{"template", "blocks/Block"}, {"name", "Only"}},
                {{"template", "characters/Apple"}, {"position", {0, -1.7, 0}}}}}});
    frames(3);
    // There is no BlockManager in this scene, so the block has no neighbours to hand anything to.
    auto& only = *GameObject::find("Only")->getComponent<NightByBlocks>();
    only.AddObject(GameObject::find("Apple"));
    GameObject::find("Apple")->transform().setPosition({9, -1.7f, 0});
    // Reports the exit by hand, as leave() does, since that helper finds its blocks through the
    // manager.
    for (auto* c : GameObject::find("Apple")->getComponents<tobbin::Collider2D>())
        if (!c->isTrigger())
            only.OnTriggerExit2D(*c);
    EXPECT_TRUE(only.Contains(GameObject::find("Apple")));
}

} // namespace
} // namespace Quendle::testing
