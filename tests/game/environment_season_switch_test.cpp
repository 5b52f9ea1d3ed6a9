// Things that follow the season: seasonal objects, the wipe and its button, the festive tree, and the
// night colour that AutoEnable reads.

#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "game/characters/character_animation_manager.hpp"
#include "game/environment/christmas_tree.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/season_switch.hpp"
#include "game/environment/season_switch_image.hpp"
#include "game/environment/season_switch_transition.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
namespace {

using nlohmann::json;
using tobbin::GameObject;
using namespace Tobbinvale;

// Every test starts in summer, which is index 1 in the season order spring, summer, autumn,
// winter. The lists built by the helpers follow that same order, one entry per season.
class Seasonal : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        restartInSummer();
    }
    // A fresh engine on a summer day.
    void restartInSummer() { restartAt("2026-07-01T12:00"); }
    // Asked for on each call, so a test that restarts the engine halfway keeps no reference from
    // before the restart.
    static GSeason& season() { return GSeason::Instance(); }
    // By path from an active root object (the objects below may be inactive).
    static GameObject& find(std::string_view path) {
        // "Yard/Snowman" splits into the root "Yard" and the rest "Snowman". Without a slash the
        // whole path is the root's name, since substr(0, npos) takes everything. The root must be
        // active; what lies below it need not be.
        const auto slash = path.find('/');
        GameObject* root = GameObject::find(path.substr(0, slash));
        EXPECT_TRUE(root) << path;
        return slash == std::string_view::npos ? *root
                                               : root->transform().find(path.substr(slash + 1))->gameObject();
    }
    static std::string sprite(std::string_view path) {
        return find(path).getComponent<tobbin::SpriteRenderer>()->sprite.path;
    }
    // The four paths are for spring, summer, autumn and winter, in that order. These entries
    // change the object that carries the SeasonSwitch, unlike those of swaps(), which name other
    // objects.
    static json sprites(const char* a, const char* b, const char* c, const char* d) {
        return json::array({json{{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", a}},
                            json{{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", b}},
                            json{{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", c}},
                            json{{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", d}}});
    }
    static json swaps() {
        json list = json::array();
        // Each entry refers to a prop by its id, so a scene using this list has to contain props
        // with exactly these four ids.
        for (const char* id : {"spring", "summer", "autumn", "winter"})
            list.push_back({{"switchGameObject", id}});
        return list;
    }
    // The id is what swaps() refers to, while the name is what find() looks for; the two are
    // independent.
    static json prop(const char* name, const char* id) {
        return {{"name", name}, {"id", id}, {"components", {{{"type", "SpriteRenderer"}}}}};
    }
    void next() {
        // Wraps from the last season to the first: summer gives (1 + 1) % 4 = 2, autumn, and
        // winter gives (3 + 1) % 4 = 0, spring.
        season().SetCurrentSeason(static_cast<ESeason>((static_cast<int>(season().CurrentSeason()) + 1) % 4));
    }
};

TEST_F(Seasonal, ObjectModeTakesEachSeasonsLookAndAppliesItAgainWhenEnabled) {
    const json treeJson = {
        {"name", "Tree"},
        {"components",
         {{{"type", "SpriteRenderer"}},
          {{"type", "SeasonSwitch"},
           {"seasonEffect", sprites("a/blossom.svg", "a/green.svg", "a/orange.svg", "a/bare.svg")}}}}};
    // Shown in winter only, with a tint but no sprite renderer.
    json onlyWinter = json::array();
    // Index 3 is winter. In the other three seasons isEnable is false, which hides the object, and
    // no tint is asked for.
    for (int s = 0; s < 4; ++s)
        onlyWinter.push_back({{"pNewGameObject", true}, {"isEnable", s == 3}, {"switchColor", s == 3}});
    const json snowman = {{"name", "Snowman"},
                          {"components", {{{"type", "SeasonSwitch"}, {"seasonEffect", onlyWinter}}}}};
    // The snowman hides itself outside winter, so it sits under the always active Yard, from which
    // find() can still reach it.
    loadJson({{"objects", {treeJson, {{"name", "Yard"}, {"children", {snowman}}}}}});
    // The summer look is there straight after loading, before any season change.
    EXPECT_EQ(sprite("Tree"), "a/green.svg");
    EXPECT_FALSE(find("Yard/Snowman").activeSelf());
    // The loop starts from summer, so the list begins with autumn and ends with summer again, a
    // full turn of four switches.
    const char* expected[] = {"a/orange.svg", "a/bare.svg", "a/blossom.svg", "a/green.svg"};
    for (const char* e : expected) {
        next();
        EXPECT_EQ(sprite("Tree"), e);
        // The snowman must also come back by itself: it is inactive when the switch into winter
        // happens, and is hidden again by the one into spring.
        EXPECT_EQ(find("Yard/Snowman").activeSelf(), season().CurrentSeason() == ESeason::Winter);
    }
    // Winter's tint has no sprite renderer to go to: said once per switch into winter.
    EXPECT_TRUE(logs.contains("SpriteRenderer not found in Snowman"));

    // Changed by hand, then disabled and enabled again in the same season: the season is applied again.
    GameObject& tree = find("Tree");
    // A path that no season uses, so the green one can only return if enabling the object applies
    // the season again. No season change happens here.
    tree.getComponent<tobbin::SpriteRenderer>()->sprite.path = "a/other.svg";
    tree.setActive(false);
    tree.setActive(true);
    EXPECT_EQ(sprite("Tree"), "a/green.svg");
}

TEST_F(Seasonal, SwapModeShowsOnlyTheSeasonsPropAndShortListsChangeNothing) {
    loadJson(
        {{"objects",
          {{{"name", "Props"},
            {"components", {{{"type", "SeasonSwitch"}, {"seasonEffect", swaps()}}}},
            {"children",
             {prop("Flowers", "spring"), prop("Parasol", "summer"), prop("Leaves", "autumn"),
              prop("Sled", "winter")}}},
           // Only spring and summer are given.
           {{"name", "Short"},
            {"components",
             {{{"type", "SpriteRenderer"}},
              {{"type", "SeasonSwitch"},
               {"seasonEffect",
                {{{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", "a/spring.svg"}},
                 {{"pNewGameObject", true}, {"switchSprite", true}, {"pNewSprite", "a/summer.svg"}}}}}}}}}}});
    // One digit per prop in season order, so "0100" means that the parasol alone is active.
    // Comparing the whole string also catches a second prop left showing.
    const auto shown = [] {
        std::string out;
        for (const char* p : {"Props/Flowers", "Props/Parasol", "Props/Leaves", "Props/Sled"})
            out += find(p).activeSelf() ? "1" : "0";
        return out;
    };
    // The four props all start active in the scene, so loading alone must already have hidden the
    // three that are out of season.
    EXPECT_EQ(shown(), "0100");
    next();
    EXPECT_EQ(shown(), "0010");
    // Autumn is index 2 and the list has entries 0 and 1 only, so the summer sprite stays. Winter,
    // index 3, is past the end too.
    EXPECT_EQ(sprite("Short"), "a/summer.svg") << "a season without an entry changes nothing";
    next();
    EXPECT_EQ(shown(), "0001");
    next();
    EXPECT_EQ(shown(), "1000");
    // Back at index 0 the short list applies again; the two seasons without an entry did not put
    // it out of step.
    EXPECT_EQ(sprite("Short"), "a/spring.svg");
    // Four presses bring the start season back.
    next();
    // From summer, four steps give (1 + 4) % 4 = 1, which is summer again.
    EXPECT_EQ(season().CurrentSeason(), ESeason::Summer);
    EXPECT_EQ(shown(), "0100");
}

TEST_F(Seasonal, ADestroyedSeasonalObjectIsDroppedFromTheRecord) {
    loadJson({{"objects",
               {{{"name", "A"}, {"components", {{{"type", "SeasonSwitch"}}}}},
                {{"name", "B"}, {"components", {{{"type", "SeasonSwitch"}}}}}}}});
    // Both objects are in the record although neither has any season effects; carrying the
    // component is enough.
    ASSERT_EQ(season().objectChangingWithSeason.size(), 2u);
    GameObject& a = find("A");
    // Switching A off and on runs its enabling a second time, which must not add a second entry
    // for it.
    a.setActive(false);
    a.setActive(true);
    EXPECT_EQ(season().objectChangingWithSeason.size(), 2u) << "listed once";
    // Destroyed at once, with no frame in between, so the switch that follows already runs without
    // A. It must get past the missing object and leave only B, 2 - 1 = 1.
    tobbin::DestroyImmediate(&a);
    next();
    EXPECT_EQ(season().objectChangingWithSeason.size(), 1u);
}

TEST_F(Seasonal, ACharacterSeatedInAPropThatGoesLeavesItFirstInBothModes) {
    struct Case {
        const char* mode;
        json effects;
    };
    json objectMode = json::array();
    // Index 1 is summer, the season the test starts in, so the parasol is shown at first and goes
    // at the next switch.
    for (int s = 0; s < 4; ++s)
        objectMode.push_back({{"pNewGameObject", true}, {"isEnable", s == 1}}); // summer only
    const Case cases[] = {{"swap", swaps()}, {"object", objectMode}};
    for (const Case& c : cases) {
        // The case before ends in autumn with its own scene loaded, so each case needs a fresh
        // engine back in summer.
        restartInSummer();
        const bool swap = std::string(c.mode) == "swap";
        json parasol = prop("Parasol", "summer");
        // In object mode the parasol carries the component and hides itself; in swap mode its
        // parent Props carries it and hides the parasol from outside. The outcome for the seated
        // character must be the same.
        if (!swap)
            parasol["components"].push_back({{"type", "SeasonSwitch"}, {"seasonEffect", c.effects}});
        json props = {
            {"name", "Props"},
            {"children",
             {prop("Flowers", "spring"), parasol, prop("Leaves", "autumn"), prop("Sled", "winter")}}};
        if (swap)
            props["components"] = {{{"type", "SeasonSwitch"}, {"seasonEffect", c.effects}}};
        loadJson({{"objects", {props, {{"template", "characters/Tobbin"}}}}});
        frames(2);
        // Seated: a kinematic child of its seat.
        GameObject& tobbin = find("Tobbin");
        // The seat is set up by hand: parented to the parasol and kinematic, so that physics does
        // not pull the character off before the season changes.
        tobbin.transform().setParent(&find("Props/Parasol").transform());
        tobbin.getComponent<tobbin::Rigidbody2D>()->setIsKinematic(true);
        // Summer to autumn, the step that hides the parasol in both modes.
        next();
        EXPECT_FALSE(find("Props/Parasol").activeSelf()) << c.mode;
        // A child of an inactive object is inactive in the hierarchy, so this holds only if the
        // character was detached from its seat.
        EXPECT_TRUE(tobbin.activeInHierarchy()) << c.mode << ": not hidden with its seat";
        EXPECT_EQ(tobbin.parent(), nullptr) << c.mode;
        EXPECT_FALSE(tobbin.getComponent<tobbin::Rigidbody2D>()->isKinematic()) << c.mode << ": it falls";
        // Leaving the seat must not look like being picked up: the character is let go, not held.
        EXPECT_FALSE(tobbin.getComponent<CharacterAnimationManager>()->IsDraging()) << c.mode;
    }
}

// Adds a camera with the wipe quad as its child. The orthographic size of 3.6 is half the view's
// height, so the view is 7.2 high, and the expected sizes in the tests come from that.
class Wipe : public Seasonal {
public:
    void load(float speed, const char* material = "Effects/Wipe") {
        loadJson({{"objects",
                   {{{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}}}},
                     {"children",
                      {{{"name", "Wipe"},
                        {"position", {0, 0, 1}},
                        {"components",
                         {{{"type", "QuadRenderer"}, {"material", material}},
                          {{"type", "SeasonSwitchTransition"}, {"speed", speed}}}}}}}}}}});
        // One frame, so that the components have started before a test looks at the quad or asks
        // for a wipe.
        frames(1);
    }
    SeasonSwitchTransition& wipe() { return *find("Camera/Wipe").getComponent<SeasonSwitchTransition>(); }
    tobbin::Renderer& quad() { return *find("Camera/Wipe").getComponent<tobbin::Renderer>(); }
};

TEST_F(Wipe, AdvancesTheSeasonBehindTheCapturedScreenAndEnds) {
    load(0.5f);
    EXPECT_FALSE(quad().enabled()) << "idle: hidden";
    // A square as wide as the 16:9 view, bottom edge on the view's bottom.
    const float w = 2 * 3.6f * 16 / 9;
    EXPECT_NEAR(find("Camera/Wipe").transform().localScale().x, w, 1e-4);
    EXPECT_NEAR(find("Camera/Wipe").transform().localPosition().y, (w - 7.2f) / 2, 1e-4);

    // This only asks for the wipe. The season has to stay as it is until the frame is over, or the
    // captured picture would already show autumn and there would be nothing to wipe away.
    wipe().PrepareTransition();
    EXPECT_EQ(season().CurrentSeason(), ESeason::Summer) << "the season changes at the end of the frame";
    frames(1);
    EXPECT_EQ(season().CurrentSeason(), ESeason::Autumn);
    // An ASSERT, because the lines below use the texture. It is square like the quad, so the
    // picture is not stretched on it.
    ASSERT_TRUE(wipe().m_Texture);
    EXPECT_EQ(wipe().m_Texture->width(), 1280);
    EXPECT_EQ(wipe().m_Texture->height(), 1280);
    EXPECT_TRUE(quad().enabled());
    EXPECT_EQ(quad().material()->getTexture("_MainTex"), wipe().m_Texture);
    int frame = 0;
    // Starting below zero lets a first value of 0 pass the strictly greater check.
    float last = -1;
    // The limit of 600 frames keeps the test from hanging if the wipe never ends; the upper bound
    // on the count then reports it.
    for (; wipe().Wiping() && frame < 600; ++frame) {
        frames(1);
        EXPECT_GT(quad().material()->getFloat("_Ttime"), last);
        last = quad().material()->getFloat("_Ttime");
    }
    // About two thirds of a second at speed 0.5.
    EXPECT_GE(frame, 30);
    EXPECT_LE(frame, 50);
    EXPECT_FALSE(quad().enabled());
}

TEST_F(Wipe, AWipeThatCannotRunStillChangesTheSeasonAndEnds) {
    struct Case {
        float speed;
        const char* material;
        bool shown;
    };
    // A speed of 0 would never end: the default speed is used.
    for (const Case& c : {Case{0, "Effects/Wipe", true}, Case{-1, "Effects/Wipe", true},
                          Case{0.5f, "Effects/Sprite", false}}) {
        restartInSummer();
        load(c.speed, c.material);
        const ESeason before = season().CurrentSeason();
        wipe().PrepareTransition();
        frames(1);
        EXPECT_NE(season().CurrentSeason(), before) << c.material;
        // After one frame the first two cases are still wiping, while the third has already given
        // up.
        EXPECT_EQ(wipe().Wiping(), c.shown) << c.material;
        // Sixty frames are one second, enough for a wipe at the default speed to finish. With a
        // speed of 0 or -1 taken as it is, it would still be showing here.
        frames(60);
        EXPECT_FALSE(wipe().Wiping()) << c.speed;
        EXPECT_FALSE(quad().enabled()) << c.speed;
    }
}

TEST_F(Seasonal, SeasonButtonRestsThenShowsTheNewSeason) {
    // The icons are listed in season order, so summer takes the second and autumn the third.
    json icons = json::array({"ui/spring.svg", "ui/summer.svg", "ui/autumn.svg", "ui/winter.svg"});
    loadJson({{"objects",
               {{{"name", "Canvas"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "Button"},
                    {"components",
                     {{{"type", "RectTransform"}},
                      {{"type", "Image"}, {"sprite", "ui/none.svg"}},
                      {{"type", "Button"}},
                      {{"type", "SeasonSwitchImage"},
                       {"_sprite", icons},
                       {"pDest", {{{"ref", "icon"}, {"component", "Image"}}}}}}},
                    {"children",
                     {{{"name", "Icon"},
                       {"id", "icon"},
                       {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}}}}}}}});
    auto& button = *find("Canvas/Button").getComponent<tobbin::Button>();
    auto& icon = *find("Canvas/Button/Icon").getComponent<tobbin::Image>();
    auto& image = *find("Canvas/Button").getComponent<SeasonSwitchImage>();
    // At 13 frames the picture is already set but the button still rests, so the two delays are
    // separate; 30 frames later the button is usable.
    frames(13); // 0.22 s
    EXPECT_EQ(icon.sprite.path, "ui/summer.svg");
    EXPECT_FALSE(button.enabled());
    frames(30);
    EXPECT_TRUE(button.enabled());
    // The season is changed before SwitchImage is called, so the image that follows is the new
    // season's.
    next();
    image.SwitchImage();
    EXPECT_FALSE(button.enabled());
    // 10 frames, about 0.17 s, is too early for the new picture, and 15 frames, 0.25 s, is enough.
    // The checks on both sides pin the delay between them.
    frames(10);
    EXPECT_EQ(icon.sprite.path, "ui/summer.svg");
    frames(5);
    EXPECT_EQ(icon.sprite.path, "ui/autumn.svg");
    frames(30);
    EXPECT_TRUE(button.enabled());
    // The button has an Image of its own that is not in pDest. It must keep its first sprite, or
    // the button itself would turn into the season picture.
    EXPECT_EQ(find("Canvas/Button").getComponent<tobbin::Image>()->sprite.path, "ui/none.svg")
        << "only the listed images change";
}

class Tree : public Seasonal {
public:
    // Built by appending (g++ 12's release build warns on "b" + std::to_string(i)).
    static std::string bauble(int i) {
        std::string id = "b";
        id += std::to_string(i);
        return id;
    }
    // Builds a tree with a star and the given number of baubles. Each bauble's id goes into
    // Decorations in the same order, so index i means the same bauble in the test, in the list and
    // in CurrentDecoration.
    void load(json pictures, int baubles) {
        json children = json::array({{{"name", "Star"}, {"id", "star"}}});
        json list = json::array();
        for (int i = 0; i < baubles; ++i) {
            const std::string id = bauble(i);
            children.push_back(
                {{"name", id},
                 {"id", id},
                 {"components", {{{"type", "SpriteRenderer"}}, {{"type", "ChristmasDecoration"}}}}});
            list.push_back(id);
        }
        loadJson({{"objects",
                   {{{"name", "Fir"},
                     {"components",
                      {{{"type", "ChristmasTree"},
                        {"ChristmasDecorations", pictures},
                        {"Decorations", list},
                        {"TreeStar", "star"}}}},
                     {"children", children}}}}});
        // The frame lets the tree start and give its baubles their pictures before a test reads
        // them.
        frames(1);
    }
    ChristmasTree& tree() { return *find("Fir").getComponent<ChristmasTree>(); }
    // Calls the bauble's press handler directly, so no camera or collider is needed; the position
    // in the pointer data is just a filler.
    void touch(int i) {
        PointerData data({0, 0}, PointerData::TypeEvent::Press, 0);
        find("Fir/" + bauble(i)).getComponent<ChristmasDecoration>()->OnPress(data);
    }
    bool star() { return find("Fir/Star").activeSelf(); }
};

TEST_F(Tree, TouchedBaublesCycleAndTheStarShinesWhenAllMatch) {
    load({"red.svg", "blue.svg", "gold.svg"}, 3);
    ASSERT_EQ(tree().CurrentDecoration.size(), 3u);
    EXPECT_FALSE(star());
    // The starting pictures are not assumed: each sprite is compared with the one its index in
    // CurrentDecoration points to, so index and picture must agree.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sprite("Fir/" + bauble(i)), tree()
                                                  .ChristmasDecorations[static_cast<std::size_t>(
                                                      tree().CurrentDecoration[static_cast<std::size_t>(i)])]
                                                  .path);
    // Bring every bauble to the first one's picture, one touch at a time.
    for (int i = 1; i < 3; ++i)
        while (tree().CurrentDecoration[static_cast<std::size_t>(i)] != tree().CurrentDecoration[0])
            touch(i);
    EXPECT_TRUE(star());
    // With three pictures a touch always leads to a different one, so a single touch breaks the
    // match and the star must go out. From the last picture, (2 + 1) % 3 = 0.
    const int before = tree().CurrentDecoration[2];
    touch(2);
    EXPECT_EQ(tree().CurrentDecoration[2], (before + 1) % 3) << "wraps after the last picture";
    EXPECT_FALSE(star());
}

TEST_F(Tree, OneBaubleAlwaysLightsTheStarAndNoPicturesChangeNothing) {
    load({"red.svg", "blue.svg"}, 1);
    // A single bauble always matches itself. Two touches with two pictures go through both, and
    // the star must stay lit for each.
    touch(0);
    EXPECT_TRUE(star());
    touch(0);
    EXPECT_TRUE(star());

    restartInSummer();
    // An empty picture list leaves nothing to wrap around, and two baubles without a picture must
    // not count as matching, so the star stays off.
    load(json::array(), 2);
    touch(0); // no pictures: nothing to cycle
    EXPECT_FALSE(star());
}

TEST_F(Seasonal, AutoEnableTintsForTheTimeOfDay) {
    const json object = {
        {"name", "Lamp"},
        {"components",
         {{{"type", "SpriteRenderer"}, {"material", "Effects/Tint"}}, {{"type", "AutoEnable"}}}}};
    loadJson({{"objects", {object}}});
    GameObject& go = find("Lamp");
    auto* lamp = go.getComponent<tobbin::Renderer>();
    // White leaves the sprite's own colours as they are: at noon there is no tint.
    EXPECT_EQ(lamp->material()->getColor("_Color"), (tobbin::Color{1, 1, 1, 1}));
    // The night flag is set first and the object then switched off and on, because the tint is
    // taken when the object is enabled.
    season().SetIsNight(true);
    go.setActive(false);
    go.setActive(true);
    EXPECT_EQ(lamp->material()->getColor("_Color"), season().LightOutsideByNight);
}

} // namespace
} // namespace Quendle::testing
