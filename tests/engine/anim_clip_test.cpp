// Animation clips: keyed properties, events calling operations, and faulty controllers.

#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/anim_support.hpp"

namespace tobbin::testing {
namespace {

// Records the argument of each call in order, so a test sees both how often an event fired and
// which one it was.
class Bell : public Component {
    TOBBIN_TYPE(Bell, Component)
    std::vector<int> rings;
    void Ring(int n) { rings.push_back(n); }
};
TOBBIN_REGISTER(Bell) {
    t.op("Ring", &Bell::Ring);
}

// Stands in for a renderer: the animator writes sprite and colour through fields of these names.
class Tint : public Component {
    TOBBIN_TYPE(Tint, Component)
    std::string sprite;
    Color color;
};
TOBBIN_REGISTER(Tint) {
    t.field("sprite", &Tint::sprite);
    t.field("color", &Tint::color);
}

TEST_F(AnimatorTest, KeysDrivePropertiesOfTheObjectAndItsChildren) {
    // Sprite and colour keys reach any component with those fields; a sprite renderer is written directly.
    for (std::string kind : {"Tint", "SpriteRenderer"}) {
        SCOPED_TRACE(kind);
        start();
        Animator& a = animated("Props.json", {{{"name", "Lamp"}, {"components", {{{"type", kind}}}}}});
        GameObject* lamp = &object->transform().find("Lamp")->gameObject();
        // Looks the component up on each call, so the same checks serve both kinds; a lamp without
        // a SpriteRenderer must have a Tint.
        auto colour = [&]() -> Color {
            if (auto* sr = lamp->getComponent<SpriteRenderer>())
                return sr->color;
            return lamp->getComponent<Tint>()->color;
        };
        auto sprite = [&]() -> std::string {
            if (auto* sr = lamp->getComponent<SpriteRenderer>())
                return sr->sprite.path;
            return lamp->getComponent<Tint>()->sprite;
        };
        struct Case {
            float time;
            glm::vec3 position;
            float angle, scale;
            bool lampOn;
            float alpha;
            const char* sprite;
        };
        // The keyed values are linear in time t: position (2t, 4t), angle 90t, scale 1 + 2t, alpha
        // 1 - t. At 0.25 s that is (0.5, 1), 22.5, 1.5 and 0.75. The lamp and its sprite switch in
        // steps instead. The last case goes back in time, so both must also switch back off.
        for (const Case& c : {Case{0.25f, {0.5f, 1, 0}, 22.5f, 1.5f, false, 0.75f, "art/off.svg"},
                              Case{0.5f, {1, 2, 0}, 45, 2, true, 0.5f, "art/on.svg"},
                              Case{0.9f, {1.8f, 3.6f, 0}, 81, 2.8f, true, 0.1f, "art/on.svg"},
                              Case{0.1f, {0.2f, 0.4f, 0}, 9, 1.2f, false, 0.9f, "art/off.svg"}}) {
            SCOPED_TRACE(c.time);
            // play sets the time and an update of 0 s writes the pose without advancing it, so the
            // values belong to exactly c.time.
            a.play("Show", 0, c.time);
            a.update(0);
            const Transform& t = object->transform();
            EXPECT_NEAR(glm::distance(t.localPosition(), c.position), 0, 1e-4);
            EXPECT_NEAR(t.localEulerAngles().z, c.angle, 1e-3);
            EXPECT_NEAR(t.localScale().y, c.scale, 1e-4);
            EXPECT_EQ(lamp->activeSelf(), c.lampOn);
            EXPECT_NEAR(colour().a, c.alpha, 1e-4);
            EXPECT_FLOAT_EQ(colour().r, 1.0f) << "only the keyed channel changes";
            EXPECT_EQ(sprite(), c.sprite);
        }
    }
}

TEST_F(AnimatorTest, ClipEventsCallOperationsOnTheAnimatedObject) {
    Animator& a = animated("Door.json", nlohmann::json::array(), {{{"type", "Bell"}}});
    auto* bell = object->getComponent<Bell>();
    a.setTrigger("Open");
    // Opening starts at time 0 in frame 1, so in frame 31 it has run 30/60 = 0.5 s, its full
    // length, and Open takes over.
    frames(31); // Opening's event at 0.25 s runs while it fades in
    EXPECT_EQ(bell->rings, (std::vector<int>{3}));
    EXPECT_EQ(a.currentStateInfo().shortName, "Open");
    // With runs of one second the event falls at 0.5, 1.5 and 2.5 s, which makes three calls
    // within 160/60 = 2.67 s.
    frames(160); // 2.67 s of the looping Open: its event at 0.5 s of each run
    EXPECT_EQ(bell->rings, (std::vector<int>{3, 7, 7, 7}));
    EXPECT_EQ(logs.count("no component handles the animation event 'NobodyListens'"), 1);
}

TEST_F(AnimatorTest, FaultyControllerIsReportedWithFileAndPlaceAndTheRestWorks) {
    Animator& a = animated("Broken.json");
    std::string file = controllerPath("Broken.json");
    // Each message gives the file, then the path of the faulty element inside it, with list
    // positions counted from 0.
    for (const char* fault :
         {"/parameters/1: a parameter needs a name and a type",
          "/clips/Idle/curves/0: unknown animated property 'position.q'",
          "/layers/0/states/1: missing clip 'Missing'", "/layers/0: unknown default state \"Nowhere\"",
          "/layers/0/transitions/0: transition to unknown state 'Flying'",
          "/layers/0/transitions/1: condition on unknown parameter 'Jump'"})
        EXPECT_TRUE(logs.contains(file + ": " + fault)) << fault;

    // Although the default state named in the file is unknown, the layer still starts in Idle, and
    // the sound transition to Run works beside the two faulty ones.
    EXPECT_EQ(a.currentStateInfo().shortName, "Idle");
    a.setTrigger("Go");
    frames(1);
    EXPECT_EQ(a.currentStateInfo().shortName, "Run");
    EXPECT_FLOAT_EQ(a.currentStateInfo().length, 1.0f) << "a state without a clip lasts a second";
}

TEST_F(AnimatorTest, UnreadableControllerLeavesAStillAnimator) {
    Animator& a = animated("NoSuchController.json");
    frames(2);
    // Without a controller there are no parameters or states, so both calls must do no harm and
    // leave the state info invalid.
    a.setTrigger("Go");
    a.play("Idle");
    EXPECT_FALSE(a.currentStateInfo().valid());
    EXPECT_TRUE(logs.contains("no animator controller could be loaded"));
}

} // namespace
} // namespace tobbin::testing
