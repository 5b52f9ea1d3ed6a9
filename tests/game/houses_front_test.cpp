// Houses on the real templates: the front fades open and shut, things dropped in go to the inside layers,
// the house and its doors across being switched off, the front in the street's light, EnableFront.

#include "engine/physics/collider2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quad_renderer.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/g_season.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/town/enable_front.hpp"
#include "game/town/inside_outside_detector.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/game/houses_fixture.hpp"

namespace Quendle::testing {
namespace {

// Real taps drive this one, so it covers the colliders as well as the house's own state changes.
// The first half opens from the wall and ends with the front switched off. The second closes from
// the door, and the front must be back on as soon as closing starts, because it is what fades in.
TEST_F(Houses, ATapOnTheFrontFadesItOutAndTheDoorClosesItAgain) {
    scene();
    OpenHouse& h = house();
    auto* detector = h.detector.get();
    // An ASSERT, because the pointer is dereferenced below and a null would crash the run instead
    // of failing this test.
    ASSERT_TRUE(detector);
    tap(1.5f, 0); // on the wall, away from the door
    EXPECT_EQ(h.houseStatut, EMouvement::Opening);
    EXPECT_TRUE(detector->HouseOpen);
    EXPECT_FALSE(h.collider->enabled()) << "no touches while it fades";
    EXPECT_FALSE(front().getComponent<tobbin::Collider2D>()->enabled());
    // Both colliders are off by now, so a second tap must leave the state at Opening instead of
    // turning the fade round halfway.
    tap(1.5f, 0); // ignored while opening
    EXPECT_EQ(h.houseStatut, EMouvement::Opening);
    // settle gives -1 when the house does not come to rest, so the lower bound of 3 catches an
    // endless fade as well as one that is over too soon.
    const int frames = settle();
    EXPECT_EQ(h.houseStatut, EMouvement::Opened);
    EXPECT_GT(frames, 3);
    EXPECT_LT(frames, 60);
    EXPECT_FALSE(front().activeSelf());
    // The fade out may stop anywhere up to 0.2 instead of at 0; switching the front off hides what
    // is left of it.
    EXPECT_LE(h.colorValue, 0.2f);
    EXPECT_TRUE(h.collider->enabled());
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
    // Closing ends near 1, not necessarily on it, which is why the wall's alpha is compared with
    // colorValue below and not with 1.
    EXPECT_GE(h.colorValue, 0.999f);
    // The whole front shares one material, faded with it.
    auto* wall = front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    EXPECT_NEAR(wall->tint().a, h.colorValue, 1e-4);
}

// settle(5) returns -1 if the house is still moving after five frames, so a positive result shows
// both that the fade ends with no smoothing time and that it ends quickly.
TEST_F(Houses, AZeroSmoothingTimeStillFinishesTheFade) {
    scene();
    house().smoothTime = 0;
    house().OnTouch();
    EXPECT_GT(settle(5), 0);
    EXPECT_EQ(house().houseStatut, EMouvement::Opened);
}

// Both objects are added after the scene has started, so the house has to pick up children that
// were not there when it loaded. The name exempts only the renderer on that object: the pane below
// it still ends up with the wall's material.
TEST_F(Houses, AFrontChildNamedFxKeepsItsOwnMaterialButItsChildrenFade) {
    scene();
    GameObject* fx = GameObject::create("FX_WindowsLit");
    fx->addComponent<tobbin::SpriteRenderer>();
    fx->transform().setParent(&front().transform(), false);
    GameObject* pane = GameObject::create("Pane");
    pane->addComponent<tobbin::SpriteRenderer>();
    pane->transform().setParent(&fx->transform(), false);
    house().OnTouch();
    // Three frames into the fade the wall's alpha has already dropped below 1, which the last
    // check relies on.
    frames(3);
    auto* wall = front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    EXPECT_EQ(pane->getComponent<tobbin::SpriteRenderer>()->sharedMaterial(), wall->sharedMaterial());
    EXPECT_NE(fx->getComponent<tobbin::SpriteRenderer>()->sharedMaterial(), wall->sharedMaterial());
    EXPECT_LT(wall->tint().a, 1);
}

// The front is painted with one shared material, and a quad with a material of its own must be
// left out of that. Both its material and its alpha are checked, since fading the overlay itself
// would leave the pointer unchanged.
TEST_F(Houses, AnEffectQuadOnTheFrontIsNeitherPaintedNorFaded) {
    scene();
    GameObject* cover = GameObject::create("Cover");
    auto* quad = cover->addComponent<tobbin::QuadRenderer>();
    quad->materialAsset = tobbin::AssetRef<tobbin::Material>("Effects/Overlay");
    cover->transform().setParent(&front().transform(), false);
    // Read before the touch, so that the comparison after it shows whether the house swapped the
    // material.
    const tobbin::Material* overlay = quad->sharedMaterial();
    house().OnTouch();
    frames(3);
    EXPECT_EQ(quad->sharedMaterial(), overlay);
    EXPECT_FLOAT_EQ(quad->tint().a, 1);
}

TEST_F(Houses, ACharacterDroppedIntoAnOpenHouseGoesInsideStaysThereWhenItClosesAndComesOut) {
    scene({at("characters/Lapin", 5, -1.45f)});
    GameObject& lapin = find("Lapin");
    carry(lapin, -0.6f, -0.5f); // the house is closed: it stays in the street
    EXPECT_EQ(layerOf(lapin), "CharacterOutside");
    // It goes back to the street before the house opens, so that the next drop is a fresh entry
    // into the area, this time with HouseOpen set.
    carry(lapin, 5, -1.2f);
    house().OnTouch();
    settle();
    carry(lapin, -0.6f, -0.5f);
    EXPECT_EQ(layerOf(lapin), "CharacterInside");
    EXPECT_EQ(sortingOf(lapin), "CharacterInside");
    // The child has to change layer along with its parent; otherwise the character would be split
    // between the street and the house.
    EXPECT_EQ(layerOf(lapin.transform().find("TriggerPlayer")->gameObject()), "CharacterInside");
    EXPECT_FLOAT_EQ(lapin.transform().position().z, -6);

    house().OnTouch(); // closing over it keeps it inside, hidden by the front
    settle();
    EXPECT_EQ(layerOf(lapin), "CharacterInside");
    // Opened again so that the character leaves through an open front; the rest state before this
    // touch was Closed.
    house().OnTouch();
    settle();
    carry(lapin, 5, -1.2f); // taken out of the open house
    EXPECT_EQ(layerOf(lapin), "CharacterOutside");
    EXPECT_EQ(sortingOf(lapin), "CharacterOutside");
    // Carrying must not leave a release handler behind once the finger is up.
    EXPECT_TRUE(Tools::TouchEventManager::Instance()->OnRelease.empty());
}

// Entering and leaving the area, layer by layer (a thing entering is moved only while the house is open).
TEST_F(Houses, TheDetectorMovesEachKindOfThingByItsLayer) {
    scene();
    auto& d = *house().detector;
    const auto& project = tobbin::Engine::current().project();
    // Builds a bare thing on the given layer. The attach flag decides whether it has an
    // ObjectAttach, which is what makes it something the detector can move; a parent turns it into
    // a part of another thing.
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
    // Calls the detector's trigger method directly with a new collider, so the result depends only
    // on layer, ObjectAttach and HouseOpen, and not on positions or physics steps.
    auto enter = [&](GameObject* g) {
        auto* c = g->addComponent<tobbin::BoxCollider2D>();
        c->setIsTrigger(true);
        d.OnTriggerEnter2D(*c);
        return c;
    };
    (void)area;
    // Only the first and fourth rows move. The second differs from the first by a closed house,
    // the third by having no ObjectAttach, and the last is on a layer that the detector leaves
    // alone.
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
        // Set by hand, which leaves the house's own state and its fade out of the test.
        d.HouseOpen = c.open;
        GameObject* g = make(c.layer, c.attach);
        enter(g);
        EXPECT_EQ(layerOf(*g), c.layerAfter) << c.layer << " open " << c.open;
    }
    d.HouseOpen = true;
    // A plain part takes the thing it belongs to inside; a plain part at the root does nothing.
    GameObject* owner = make("ObjectOutside", true);
    // The part has no ObjectAttach, so the detector must find its way up to the owner. The owner
    // then changes layer, while the part stays because its layer was DefaultOutside and not the
    // owner's ObjectOutside.
    GameObject* part = make("DefaultOutside", false, owner);
    enter(part);
    EXPECT_EQ(layerOf(*owner), "ObjetsInside");
    EXPECT_EQ(layerOf(*part), "DefaultOutside") << "only layers equal to the thing's own move";
    // With no parent to climb to, the search for an owner comes up empty; the call only has to
    // return without failing.
    enter(make("DefaultOutside", false));

    // Object layer and sorting layer are listed apart because they can part ways: a character
    // still being dragged goes to CharacterOutside but is drawn on DragnDrop. The Car row is on a
    // layer that leaving does not change.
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
        g->getComponent<ObjectAttach>()->IsDraging = e.dragged;
        d.OnTriggerExit2D(*g->addComponent<tobbin::BoxCollider2D>());
        EXPECT_EQ(layerOf(*g), e.layerAfter) << e.layer;
        EXPECT_EQ(g->getComponent<tobbin::SpriteRenderer>()->sortingLayerName, e.sorting) << e.layer;
    }
}

// OnTouch is called directly and does not stand in for the tap that flips the toggle, so the test
// sets the toggle itself. Coming back, the house passes through Closing for a moment and must be
// at Opened within three frames.
TEST_F(Houses, AHouseLeftOpenComesBackOpenWithoutAFade) {
    scene();
    OpenHouse& h = house();
    GameObject& root = houseRoot();
    h.OnTouch();
    h.animationTouch->val = true; // the door's toggle, as a tap on it flips it
    settle();
    root.setActive(false);
    root.setActive(true);
    EXPECT_EQ(h.houseStatut, EMouvement::Closing);
    frames(3);
    EXPECT_EQ(h.houseStatut, EMouvement::Opened);
    EXPECT_FALSE(front().activeSelf());
    EXPECT_TRUE(h.detector->HouseOpen);
    // A normal opening leaves colorValue at 0.2 or less, so a value still near 1 shows that the
    // front was switched off without fading.
    EXPECT_GE(h.colorValue, 0.999f) << "no fade";
}

// Switched off while closing, the toggle already says closed: it must come back looking closed.
TEST_F(Houses, AHouseSwitchedOffWhileClosingComesBackClosedWithItsFront) {
    scene();
    tap(1.5f, 0);
    settle();
    tap(0, -1.2f);
    frames(2);
    OpenHouse& h = house();
    GameObject& root = houseRoot();
    // If the fade had already finished, switching the house off would test nothing, so the test
    // stops here unless it is still Closing.
    ASSERT_EQ(h.houseStatut, EMouvement::Closing);
    root.setActive(false);
    root.setActive(true);
    frames(5);
    EXPECT_EQ(h.houseStatut, EMouvement::Closed);
    EXPECT_TRUE(h.front->activeSelf());
    EXPECT_TRUE(h.front->getComponent<tobbin::Collider2D>()->enabled());
    EXPECT_FALSE(h.detector->HouseOpen);
}

TEST_F(Houses, TheFrontTakesTheStreetsLightAtEveryDayNightChangeAndStillFades) {
    // The clock is set before the scene loads, so that the house starts up at night and does not
    // just react to a change.
    restartAt("2026-07-14T21:00");
    scene();
    GSeason& season = GSeason::Instance();
    auto& wall = *front().transform().find("Wall")->gameObject().getComponent<tobbin::SpriteRenderer>();
    GameObject& lit = front().transform().find("Wall/FX_WindowsLit")->gameObject();
    auto& windows = *lit.getComponent<tobbin::SpriteRenderer>();
    // Light and fade share one tint: the light sets the colour and the fade sets the alpha, so
    // both are checked together. The lit windows' alpha is checked even by day, when their object
    // is off.
    const auto expect = [&](const tobbin::Color& light, bool night, float alpha, const char* when) {
        const tobbin::Color w = wall.tint();
        EXPECT_NEAR(w.r, light.r, 1e-5) << when;
        EXPECT_NEAR(w.b, light.b, 1e-5) << when;
        EXPECT_NEAR(w.a, alpha, 1e-5) << when;
        EXPECT_EQ(lit.activeSelf(), night) << when;
        EXPECT_NEAR(windows.tint().a, alpha, 1e-5) << when << ": the lit windows fade with the front";
    };
    expect(season.LightOutsideByNight, true, 1, "a house that starts at night");
    // No frame runs between the change and the check, so the new light has to reach the front at
    // once.
    season.SetIsNight(false);
    expect(season.LightByDay, false, 1, "at daybreak");
    season.SetIsNight(true);
    expect(season.LightOutsideByNight, true, 1, "at nightfall");

    house().OnTouch();
    frames(3);
    // Midway through the fade the night colour must survive while the alpha follows colorValue;
    // writing one must not reset the other.
    expect(season.LightOutsideByNight, true, house().colorValue, "while it fades open at night");
    EXPECT_LT(house().colorValue, 1);
    settle();
    ASSERT_EQ(house().houseStatut, EMouvement::Opened);
    season.SetIsNight(false); // while it is open: it closes in daylight
    house().OnTouch();
    settle();
    EXPECT_EQ(house().houseStatut, EMouvement::Closed);
    // Alpha is compared with colorValue because a closed house may rest at 0.999, which a
    // tolerance of 1e-5 around 1 would reject.
    expect(season.LightByDay, false, house().colorValue, "closed again by day");
}

TEST_F(Houses, SnowOnTheRoofFadesWithTheFront) {
    restartAt("2026-12-23T12:00");
    scene();
    GameObject& snow = front().transform().find("Wall/SnowRoof")->gameObject();
    // Without this the later check would pass on a roof that had no snow to begin with.
    ASSERT_TRUE(snow.activeInHierarchy()) << "winter";
    house().OnTouch();
    settle();
    EXPECT_FALSE(snow.activeInHierarchy()) << "gone with the front of an open house";
    // Sharing the wall's material is what makes the snow fade in step with it, and not just vanish
    // when the front is switched off.
    EXPECT_EQ(snow.getComponent<tobbin::SpriteRenderer>()->sharedMaterial(),
              front()
                  .transform()
                  .find("Wall")
                  ->gameObject()
                  .getComponent<tobbin::SpriteRenderer>()
                  ->sharedMaterial());
}

// A front shown while the door touching it is shut, hidden while it is open; each touch flips the door.
TEST_F(Houses, EnableFrontFollowsTheDoorItTouchesAndFlipsIt) {
    scene();
    GameObject* g = GameObject::create("Front2");
    auto* sprite = g->addComponent<tobbin::SpriteRenderer>();
    auto* front2 = g->addComponent<EnableFront>();
    GameObject& door = house().gameObject();
    auto& doorCollider = *door.getComponent<tobbin::Collider2D>();
    // The sprite follows the toggle as it was before the touch: here it goes from false to true
    // and the sprite shows; at the second touch it goes from true to false and the sprite hides.
    front2->OnTriggerEnter2D(doorCollider);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(front2->script2, house().animationTouch);
    EXPECT_TRUE(house().animationTouch->val);
    frames(2);
    front2->OnTriggerEnter2D(doorCollider);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(house().animationTouch->val);
    // disable() switches off the whole object, not just the component or its sprite.
    front2->disable();
    EXPECT_FALSE(g->activeSelf());
}

} // namespace
} // namespace Quendle::testing
