/*
 * Exercises the touch components in two ways: by calling OnPress directly with a press that has no
 * pointer, and by scripted fingers that go through the TouchEventManager. The fixture keeps a
 * camera and the manager in a base scene, and each test adds its own objects as a further scene.
 * Results are then read from the components, the animator, the audio source or a HeldCounter that
 * counts what reached it. Frame counts matter throughout, since a step lasts 1/60 s and some
 * effects come at once while others need a frame or a delay.
 */
#include "engine/anim/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/environment/g_season.hpp"
#include "game/touch/animation_touch.hpp"
#include "game/touch/audio_touch.hpp"
#include "game/touch/change_sprite.hpp"
#include "game/touch/press_record.hpp"
#include "game/touch/relays.hpp"
#include "game/touch/rotate_touch.hpp"
#include "shared/input/touch_event_manager.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace Quendle::testing {
using namespace Tobbinvale;
using tobbin::GameObject;

// Counts presses and releases; it stays subscribed until its release comes.
class HeldCounter : public ITouchableAndReleaseMono {
    // Type and base are declared for the engine, so that scene JSON can create the counter by its
    // name and toEnable can refer to it.
    TOBBIN_TYPE(HeldCounter, ITouchableAndReleaseMono)
    int presses = 0, releases = 0, noPointer = 0;
    void OnPress(PointerData& d) override {
        ++presses;
        // Counted apart from real presses, so that a test can tell a press passed on by code from
        // one made by a finger.
        noPointer += IsNoPointer(d) ? 1 : 0;
    }
    void OnRelease(PointerData& d) override {
        ++releases;
        // The base class ends the subscription to the manager; without this call the counter would
        // stay in OnRelease and the checks for an empty list would fail.
        ITouchableAndReleaseMono::OnRelease(d);
    }
};
TOBBIN_REGISTER(HeldCounter) {}

namespace {

class TouchKit : public SharedTest {
public:
    // The base fixture is set up first, then the camera and manager are loaded as the scene
    // "Base", which stays while tests add and destroy their own objects.
    void SetUp() override {
        SharedTest::SetUp();
        loadJson({{"objects",
                   {cameraNode(), {{"name", "Touch"}, {"components", {{{"type", "TouchEventManager"}}}}}}}},
                 "Base");
    }
    // Loads the objects as one more scene (so ids resolve among them) and steps a frame.
    tobbin::Scene* scene(nlohmann::json objects) {
        // The scene is returned because objects that are switched off are reached through its
        // roots() rather than by name. The one frame lets the new components start before the test
        // touches them.
        tobbin::Scene* s = loadJson({{"objects", objects}});
        frames(1);
        return s;
    }
    static nlohmann::json thing(const char* name, nlohmann::json comps,
                                nlohmann::json children = nlohmann::json::array()) {
        // Both inserts go to the front, so the final order is renderer, collider, then the given
        // components. The collider is what a finger hits; objects that are only pressed by code do
        // without this helper.
        comps.insert(comps.begin(), nlohmann::json{{"type", "BoxCollider2D"}, {"size", {1, 1}}});
        comps.insert(comps.begin(),
                     nlohmann::json{{"type", "SpriteRenderer"}, {"sortingLayerName", "ObjectOutside"}});
        return {{"name", name}, {"layer", "ObjectOutside"}, {"components", comps}, {"children", children}};
    }
    static nlohmann::json animator() {
        // The controller from the fixtures has the bool "Locked" and the trigger "Shake", which
        // leads to the state "Shaking".
        return {{"type", "Animator"}, {"controller", (fixtures() / "anim" / "Door.json").string()}};
    }
    // The object must exist and be found by name, since the result of find is dereferenced; a
    // missing component gives null, which some tests check for.
    template <class T> T* get(const char* name) { return GameObject::find(name)->getComponent<T>(); }
    // Skips the dispatcher, so no hit test is made and no release will follow.
    static void press(Tools::ITouchable* t) {
        PointerData d = NoPointerPress();
        t->OnPress(d);
    }
    Tools::TouchEventManager* manager() { return Tools::TouchEventManager::Instance(); }
};

// Where the state machine sits relative to the toggle.
enum class Layout { ToggleFirst, AnimatorFirst, AnimatorOnChild };

TEST_F(TouchKit, AnimationTogglesKeepTheirValueThroughDisableInEveryLayout) {
    for (Layout layout : {Layout::ToggleFirst, Layout::AnimatorFirst, Layout::AnimatorOnChild}) {
        // With isTrigger off the name stands for a bool parameter that follows the toggle's value.
        nlohmann::json toggle = {
            {"type", "SetAnimationTouch"}, {"isTrigger", false}, {"nameAnimationTrigger", "Locked"}};
        nlohmann::json comps = nlohmann::json::array(), children = nlohmann::json::array();
        if (layout == Layout::AnimatorOnChild) {
            children.push_back({{"name", "Shutter"}, {"id", "shutter"}, {"components", {animator()}}});
            // The animator sits on a child here, so the toggle has to be pointed at it by id; in
            // the other two layouts it finds the one on its own object.
            toggle["animationTarget"] = "shutter";
            comps.push_back(toggle);
        } else if (layout == Layout::ToggleFirst) {
            comps = {toggle, animator()};
        } else {
            comps = {animator(), toggle};
        }
        scene({{{"name", "Window"}, {"components", comps}, {"children", children}}});
        GameObject* w = GameObject::find("Window");
        auto* t = w->getComponent<SetAnimationTouch>();
        auto* an = w->getComponentInChildren<tobbin::Animator>();
        const int l = static_cast<int>(layout);
        press(t);
        EXPECT_TRUE(an->getBool("Locked")) << l;
        press(t);
        EXPECT_FALSE(an->getBool("Locked")) << l;
        // Third press: open again, so the value to be kept is true and cannot be mistaken for the
        // parameter's default.
        press(t);
        w->setActive(false);
        w->setActive(true);
        EXPECT_TRUE(t->IsOpen()) << l;
        // Checked right after switching on and again a frame later, because the order of the two
        // components decides which one wakes first, and a late reset of the animator would only
        // show after a step.
        EXPECT_TRUE(an->getBool("Locked")) << l;
        frames(1);
        EXPECT_TRUE(an->getBool("Locked")) << l;
        // Removed at once, so that find("Window") in the next layout returns the new object.
        tobbin::DestroyImmediate(w);
    }
}

TEST_F(TouchKit, TriggerToggleWorksWhenPressedBeforeItsStart) {
    scene({{{"name", "Door"}, {"components", {animator()}}}});
    // Added at run time and pressed in the same frame, before its Start.
    auto* late = GameObject::find("Door")->addComponent<SetAnimationTouch>();
    // isTrigger keeps its default here, so the press fires the trigger "Shake". The press comes
    // before Start and must still reach the animator, which shows the state one frame later.
    late->nameAnimationTrigger = "Shake";
    press(late);
    EXPECT_TRUE(late->IsOpen());
    frames(1);
    EXPECT_TRUE(get<tobbin::Animator>("Door")->currentStateInfo().isName("Shaking"));
    // No state machine at all: only the value flips.
    auto* bare = GameObject::create("Bare")->addComponent<SetAnimationTouch>();
    press(bare);
    EXPECT_TRUE(bare->IsOpen());
}

TEST_F(TouchKit, WobbleComesBackToRest) {
    struct Case {
        float elasticity;
        float amplitude;
    };
    // The cases vary duration and size, and the negative amplitude covers the opposite direction.
    for (Case c : {Case{0.5f, 30}, Case{2, 6}, Case{1, -10}}) {
        scene({{{"name", "Sign"},
                {"rotation", {0, 0, 15}},
                {"components",
                 {{{"type", "RotateTouch"}, {"elasticity", c.elasticity}, {"amplitude", c.amplitude}}}}}});
        GameObject* g = GameObject::find("Sign");
        auto* r = g->getComponent<RotateTouch>();
        press(r);
        frames(3);
        // The first press swings against the configured sign.
        const float offset = g->transform().localEulerAngles().z - 15;
        // A negative product means that the swing and the amplitude have opposite signs: amplitude
        // 30 turns below 15 degrees first, amplitude -10 above it.
        EXPECT_LT(offset * c.amplitude, 0) << c.elasticity;
        // Elasticity acts as the duration in seconds: 0.5 gives 30 frames, and two more are added
        // as a margin. Afterwards the wobble must have stopped by itself, at exactly the starting
        // angle.
        frames(static_cast<int>(c.elasticity * 60) + 2);
        EXPECT_FALSE(r->run);
        EXPECT_NEAR(g->transform().localEulerAngles().z, 15, 1e-3) << c.elasticity;

        // Switched off mid-wobble (its block left the window), then on: at rest, and the rest angle kept.
        press(r);
        frames(5);
        g->setActive(false);
        EXPECT_NEAR(g->transform().localEulerAngles().z, 15, 1e-3);
        g->setActive(true);
        // If the rest angle were taken anew from a sign caught in mid-swing, each interruption
        // would leave it a little more crooked.
        EXPECT_NEAR(r->positionInitial.z, 15, 1e-3);
        tobbin::DestroyImmediate(g);
    }
}

TEST_F(TouchKit, SwingTurnsBackPastItsEnds) {
    // Speed 60 is one degree per frame. The turn is made only after the limit is passed, so the
    // angle reaches 16 and -16; a full lap takes 64 frames, and 120 frames therefore reach both
    // ends.
    scene({{{"name", "Swing"},
            {"components", {{{"type", "RotateBetweenAngle"}, {"min", -15}, {"max", 15}, {"speed", 60}}}}}});
    auto* s = get<RotateBetweenAngle>("Swing");
    float lowest = 0, highest = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        lowest = std::min(lowest, s->currentAngle);
        highest = std::max(highest, s->currentAngle);
    }
    EXPECT_NEAR(highest, 16, 0.01); // one step past the end, then back
    EXPECT_NEAR(lowest, -16, 0.01);
}

TEST_F(TouchKit, ChangeSpriteAndDestroyOnTouch) {
    scene(
        {thing("Balloon",
               {{{"type", "Rigidbody2D"}},
                {{"type", "ChangeSpriteAndDestroyOnTouch"},
                 {"futureSprite", "art/fx/puff.svg"},
                 {"delayDestroy", 0}}},
               {{{"name", "Picture"}, {"components", {{{"type", "SpriteRenderer"}}}}}}),
         thing("Bare", {{{"type", "ChangeSpriteAndDestroyOnTouch"}, {"futureSprite", "art/fx/puff.svg"}}})});
    // Fetched before the press and checked before the next frame, because with delay 0 the balloon
    // is gone after that frame.
    auto* body = get<tobbin::Rigidbody2D>("Balloon");
    auto* picture = GameObject::find("Balloon/Picture")->getComponent<tobbin::SpriteRenderer>();
    press(get<ChangeSpriteAndDestroyOnTouch>("Balloon"));
    // The pressed balloon stands still and can't be hit again: kinematic, no velocity, collider
    // off.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), glm::vec2(0));
    EXPECT_FALSE(get<tobbin::Collider2D>("Balloon")->enabled());
    // With a child present the picture on the child changes, and it takes the season's colour for
    // objects without light.
    EXPECT_EQ(picture->sprite.path, "art/fx/puff.svg");
    EXPECT_EQ(picture->color, GSeason::Instance().objectWithoutLight);
    // Without a child the object's own renderer changes; 0.2 s later it is gone.
    press(get<ChangeSpriteAndDestroyOnTouch>("Bare"));
    EXPECT_EQ(get<tobbin::SpriteRenderer>("Bare")->sprite.path, "art/fx/puff.svg");
    frames(1);
    EXPECT_EQ(GameObject::find("Balloon"), nullptr); // delay 0: gone at the end of the same frame
    EXPECT_NE(GameObject::find("Bare"), nullptr);
    // Together with the frame above this makes 13 frames, about 0.217 s, just past the default
    // delay of 0.2 s.
    frames(12);
    EXPECT_EQ(GameObject::find("Bare"), nullptr);
}

TEST_F(TouchKit, PresentOpensOnATapAndOnlyFallsAfterADrag) {
    struct Case {
        float dx;
        bool opens;
    };
    // The limit between a tap and a drag lies between 20 and 30 pixels: a finger that trembles by
    // 20 still opens the present.
    for (Case c : {Case{0, true}, Case{20, true}, Case{30, false}}) {
        tobbin::Scene* s =
            scene({thing("Present", {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                     {{"type", "ChangeSpriteAndDestroyOnReleaseWithoutMovement"},
                                      {"delayDestroy", 0},
                                      {"futureSprite", "art/fx/puff.svg"},
                                      {"ObjectToEnable", "toy"},
                                      {"toEnable", {{"ref", "toy"}, {"component", "HeldCounter"}}}}}),
                   {{"name", "Toy"}, {"id", "toy"}, {"components", {{{"type", "HeldCounter"}}}}}});
        GameObject* toy = s->roots()[1];
        // The JSON leaves the toy active, so it is the present that has hidden it by now.
        EXPECT_FALSE(toy->activeSelf());
        play({{1, finger("began", 640, 360)},
              {2, finger("moved", 640 + c.dx, 360)},
              {3, finger("ended", 640 + c.dx, 360)}});
        frames(5);
        EXPECT_EQ(GameObject::find("Present") == nullptr, c.opens) << c.dx;
        EXPECT_EQ(toy->activeSelf(), c.opens) << c.dx;
        auto* counter = toy->getComponent<HeldCounter>();
        // Opening also presses the toy's component, without a pointer, as no finger touched the
        // toy itself. After a drag the counter has had no such press and stays disabled.
        EXPECT_EQ(counter->noPointer, c.opens ? 1 : 0) << c.dx;
        EXPECT_EQ(counter->enabled(), c.opens) << c.dx;
        if (!c.opens) {
            // The body was loaded as kinematic; after a drag it is left dynamic so that the
            // present falls.
            EXPECT_FALSE(get<tobbin::Rigidbody2D>("Present")->isKinematic());
        }
        // Opened or dropped, the present must have left both of the manager's lists.
        EXPECT_TRUE(manager()->OnRelease.empty());
        EXPECT_TRUE(manager()->OnDrag.empty());
        for (GameObject* g : s->roots())
            tobbin::DestroyImmediate(g);
    }
}

TEST_F(TouchKit, ListPlayerCyclesAndWraps) {
    scene({{{"name", "Pot"},
            {"components",
             {{{"type", "AudioSource"}},
              {{"type", "PlayAudioListOnTouch"},
               {"i", 7},
               {"audioResources", {"audio/pluck_c5.json", "audio/pluck_e5.json", "audio/pluck_g5.json"}}}}}},
           {{"name", "Empty"},
            {"components", {{{"type", "AudioSource"}}, {{"type", "PlayAudioListOnTouch"}}}}}});
    auto* pot = get<PlayAudioListOnTouch>("Pot");
    auto* source = get<tobbin::AudioSource>("Pot");
    std::vector<std::string> played;
    for (int k = 0; k < 4; ++k) {
        press(pot);
        played.push_back(source->clip.path);
        // The pitch is drawn anew within 0.8 to 1.2, so only the range can be checked.
        EXPECT_GE(source->pitch, 0.8f);
        EXPECT_LT(source->pitch, 1.2f);
    }
    // An index beyond the list counts modulo its length (7 → 1).
    EXPECT_EQ(played, (std::vector<std::string>{"audio/pluck_e5.json", "audio/pluck_g5.json",
                                                "audio/pluck_c5.json", "audio/pluck_e5.json"}));
    // An empty list must neither play nor take a remainder by its length of zero; the index stays
    // 0.
    press(get<PlayAudioListOnTouch>("Empty"));
    EXPECT_FALSE(get<tobbin::AudioSource>("Empty")->isPlaying());
    EXPECT_EQ(get<PlayAudioListOnTouch>("Empty")->i, 0);
}

TEST_F(TouchKit, TapSoundsLeaveALoopingSourceAloneAndAddOneSourceOnly) {
    scene({{{"name", "Radio"},
            {"components",
             {{{"type", "AudioSource"},
               {"clip", "audio/band_loop.json"},
               {"loop", true},
               {"playOnAwake", true}},
              {{"type", "PlayAudioTouch"}, {"clip", "audio/click.json"}}}}},
           {{"name", "Cup"},
            {"components", {{{"type", "PlayAudioOnTouchSansCafe"}, {"audioClip", "audio/click.json"}}}}}});
    auto* radio = get<tobbin::AudioSource>("Radio");
    // The radio's only source is busy with its loop, so the tap may change neither its clip nor
    // its pitch.
    press(get<PlayAudioTouch>("Radio"));
    EXPECT_EQ(radio->clip.path, "audio/band_loop.json");
    EXPECT_EQ(radio->pitch, 1.0f);

    GameObject* cup = GameObject::find("Cup");
    // The cup has no source in the JSON, so the component adds one. Ten rounds of pressing and
    // switching off and on would pile up sources if it did not find its earlier one again.
    for (int k = 0; k < 10; ++k) {
        press(get<PlayAudioOnTouchSansCafe>("Cup"));
        cup->setActive(false);
        cup->setActive(true);
    }
    // One more press without switching off afterwards, so that the source can be seen playing.
    press(get<PlayAudioOnTouchSansCafe>("Cup"));
    EXPECT_EQ(cup->getComponents<tobbin::AudioSource>().size(), 1u);
    EXPECT_TRUE(get<tobbin::AudioSource>("Cup")->isPlaying());
}

TEST_F(TouchKit, RemoteTouchesPassOnWithoutRecursion) {
    // A and B name each other as targets, and "Self" names itself through both kinds of relay. A
    // relay without a guard would call itself until the stack overflows, so the two presses on
    // "Self" pass simply by returning.
    nlohmann::json objectA =
        thing("A", {{{"type", "RemoteTouchObject"}, {"toNotify", "b"}}, {{"type", "HeldCounter"}}});
    objectA["id"] = "a";
    scene({objectA,
           {{"name", "B"},
            {"id", "b"},
            {"components", {{{"type", "HeldCounter"}}, {{"type", "RemoteTouchObject"}, {"toNotify", "a"}}}}},
           {{"name", "Self"},
            {"id", "self"},
            {"components",
             {{{"type", "RemoteTouchSingle"},
               {"toNotify", {{"ref", "self"}, {"component", "RemoteTouchSingle"}}}},
              {{"type", "RemoteTouchObject"}, {"toNotify", "self"}}}}}});
    press(get<RemoteTouchSingle>("Self"));
    press(get<RemoteTouchObject>("Self"));

    // A finger on A: A's counter by the dispatcher, B's through A; B's pass back to A stops there.
    play({{1, finger("began", 640, 360)}, {3, finger("ended", 640, 360)}});
    // Only the first two frames of the script: the press of frame 1 has arrived, the release of
    // frame 3 has not. The next two frames bring it.
    frames(2);
    auto* a = get<HeldCounter>("A");
    auto* b = get<HeldCounter>("B");
    EXPECT_EQ(a->presses, 1);
    EXPECT_EQ(b->presses, 1);
    // B received the finger's own pointer data, which is why the matching release can find it
    // later.
    EXPECT_EQ(b->noPointer, 0);
    EXPECT_EQ(b->releases, 0);
    frames(2);
    EXPECT_EQ(b->releases, 1); // released with the finger, not held forever
    EXPECT_TRUE(manager()->OnRelease.empty());
    // The mouse buttons' ids (−1, −2, −3) are real pointers too: their releases must reach what they press.
    for (std::int32_t mouse : {-1, -2, -3})
        EXPECT_FALSE(IsNoPointer(PointerData(glm::vec2(0.0f), PointerData::TypeEvent::Press, mouse)))
            << mouse;
}

TEST_F(TouchKit, SwitchesAndMessages) {
    tobbin::Scene* s = scene(
        {{{"name", "Lamp"}, {"id", "lamp"}, {"active", false}},
         {{"name", "Switch"},
          {"components", {{{"type", "EnableOnTouch"}, {"target", "lamp"}, {"OnlyOnceActivation", true}}}}},
         {{"name", "Off"},
          {"id", "off"},
          {"components", {{{"type", "FunctionActivate"}, {"objToDesactive", {"lamp"}}}}}},
         {{"name", "On"},
          {"id", "on"},
          {"active", false},
          {"components", {{{"type", "FunctionActivate"}, {"objToActive", {"lamp"}}}}}},
         {{"name", "Relay"}, {"components", {{{"type", "SendMessageToObject"}, {"target", {"on", "off"}}}}}},
         {{"name", "Box"}, {"components", {{{"type", "DestroyObjectDelayed"}, {"delay", 0.5}}}}}});
    // The lamp starts switched off, so it is taken by its place among the scene's roots.
    GameObject* lamp = s->roots()[0];
    auto* once = get<EnableOnTouch>("Switch");
    press(once);
    EXPECT_TRUE(lamp->activeSelf());
    lamp->setActive(false);
    press(once); // acts on the first press only
    frames(1);
    EXPECT_FALSE(lamp->activeSelf());
    // After its single use the switch component removes itself, which takes effect by the next
    // frame.
    EXPECT_EQ(get<EnableOnTouch>("Switch"), nullptr);

    // The message reaches only the active target: the lamp stays off.
    lamp->setActive(true);
    // "Off" is active and switches the lamp off; "On" would light it but is itself inactive and
    // gets no message.
    get<SendMessageToObject>("Relay")->SendMessage("ExecuteActivation");
    EXPECT_FALSE(lamp->activeSelf());
    // Root 3 is "On". Called directly by operation name, its function runs although its object is
    // inactive, so the limit above belongs to the message and not to the component.
    ASSERT_TRUE(tobbin::invokeOp(*s->roots()[3]->getComponent<FunctionActivate>(), "ExecuteActivation", {}));
    EXPECT_TRUE(lamp->activeSelf());
    // The box's delay of 0.5 s is 30 frames; those already run since loading come on top.
    frames(30);
    EXPECT_EQ(GameObject::find("Box"), nullptr);
}

} // namespace
} // namespace Quendle::testing
