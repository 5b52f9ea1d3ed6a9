// Animator state machines: transitions frame by frame, any-state transitions, triggers, Play, parameters.

#include "tests/engine/anim_support.hpp"

namespace tobbin::testing {
namespace {

using Type = AnimatorParameterType;

TEST_F(AnimatorTest, TriggerStartsATransitionOfKnownDurationFrameByFrame) {
    Animator& a = animated("Door.json");
    EXPECT_EQ(a.currentStateInfo().shortName, "Closed");
    EXPECT_EQ(a.currentStateInfo().name, "Base.Closed");
    a.setTrigger("Open");
    // At 60 frames a second: 15 frames of cross-fade, then Opening (0.5 s) until its exit time.
    for (int frame = 1; frame <= 32; ++frame) {
        // Frame 1 takes the transition at time 0, so frame n shows n - 1 elapsed frames: the fade
        // of 0.25 s * 60 = 15 frames stands at 7/15 in frame 8.
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        AnimatorStateInfo cur = a.currentStateInfo();
        if (frame <= 15) {
            ASSERT_TRUE(a.isInTransition());
            EXPECT_EQ(cur.shortName, "Closed");
            EXPECT_FLOAT_EQ(a.transitionInfo().duration, 0.25f);
            EXPECT_NEAR(a.transitionInfo().normalizedTime, (frame - 1) / 15.0f, 1e-4);
            AnimatorStateInfo next = a.nextStateInfo();
            EXPECT_EQ(next.shortName, "Opening");
            EXPECT_EQ(next.tag, "Moving");
            EXPECT_FLOAT_EQ(next.length, 0.5f);
        } else {
            EXPECT_FALSE(a.isInTransition());
            EXPECT_FALSE(a.nextStateInfo().valid());
            // Opening keeps the time it gained during the fade: frame 16 shows it at 15/30, not at
            // 0. In frame 31 it would reach 30/30, its exit time, so Open is current from there.
            EXPECT_EQ(cur.shortName, frame <= 30 ? "Opening" : "Open");
        }
        if (frame > 15 && frame <= 30) {
            EXPECT_NEAR(cur.normalizedTime, (frame - 1) / 30.0f, 1e-4);
        }
    }
    EXPECT_FALSE(a.getBool("Open")) << "the transition consumed its trigger";
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 1.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePoseOfBothStates) {
    Animator& a = animated("Door.json");
    a.setTrigger("Open");
    frames(8); // 7/15 of the way from Closed (x = 0) to Opening, whose x has reached 7/60 / 0.5
    // Opening has run 7 frames, 0.117 s of its 0.5 s, so its x is 0.233. Closed adds 0 to the
    // blend, leaving 0.233 * 7/15, about 0.109.
    float opening = (7.0f / 60.0f) / 0.5f;
    EXPECT_NEAR(object->transform().localPosition().x, opening * 7.0f / 15.0f, 1e-4);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTakesIt) {
    Animator& a = animated("Door.json");
    // Locked holds the transition back, so the trigger has to outlast ten frames in which nothing
    // takes it.
    a.setBool("Locked", true);
    a.setTrigger("Open");
    frames(10);
    EXPECT_EQ(a.currentStateInfo().shortName, "Closed");
    EXPECT_TRUE(a.getBool("Open")) << "a trigger no transition took stays set";
    a.setBool("Locked", false);
    // One frame is enough: the waiting trigger starts the fade and is cleared in the same step.
    frames(1);
    EXPECT_TRUE(a.isInTransition());
    EXPECT_FALSE(a.getBool("Open"));
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButNotItself) {
    Animator& a = animated("Door.json");
    a.play("Open");
    a.setTrigger("Shake");
    frames(1);
    // Shaking is already the current state after one frame, so this transition has no fade, unlike
    // the one out of Closed.
    AnimatorStateInfo cur = a.currentStateInfo();
    EXPECT_EQ(cur.shortName, "Shaking");
    EXPECT_TRUE(cur.isTag("Falling"));
    EXPECT_FALSE(a.getBool("Shake"));

    // Set again while shaking: no transition to itself, so the trigger waits.
    a.setTrigger("Shake");
    frames(6); // 0.1 s of 0.2 s
    EXPECT_EQ(a.currentStateInfo().shortName, "Shaking");
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 0.5f, 1e-4);
    EXPECT_TRUE(a.getBool("Shake"));
    // Twelve frames since Shaking began make 0.2 s, its full length. The waiting trigger does not
    // cut the fade to Closed short.
    frames(6); // exit time 1 reached: back towards Closed, and from there the waiting trigger fires
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.nextStateInfo().shortName, "Closed");
    frames(6);
    EXPECT_EQ(a.currentStateInfo().shortName, "Closed");
    // Only now, with Closed as the current state, does the any-state transition apply again and
    // use up the trigger.
    frames(1);
    EXPECT_EQ(a.currentStateInfo().shortName, "Shaking");
    EXPECT_FALSE(a.getBool("Shake"));
}

TEST_F(AnimatorTest, PlayByNameWithANormalisedTime) {
    Animator& a = animated("Door.json");
    // The arguments are state, layer and normalised start time. The new state can be read at once,
    // before any frame has run.
    a.play("Opening", 0, 0.5f);
    EXPECT_EQ(a.currentStateInfo().shortName, "Opening");
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
    frames(1);
    // The first frame after play already advances time: 1/60 s of a 0.5 s clip adds 0.033 to the
    // starting 0.5. The clip's x equals its normalised time.
    EXPECT_NEAR(object->transform().localPosition().x, 0.5f + (1.0f / 60.0f) / 0.5f, 1e-4);

    // Without a time, the state that is playing goes on; a full name works too.
    float before = a.currentStateInfo().normalizedTime;
    a.play("Base.Opening");
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, before);
    // A state other than the playing one starts from 0 when no time is given.
    a.play("Closed");
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.0f);

    // Play ends a running transition.
    a.setTrigger("Open");
    frames(1);
    ASSERT_TRUE(a.isInTransition());
    a.play("Open", 0, 0.25f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(a.currentStateInfo().shortName, "Open");

    // Asked for twice but logged once, and the state that was playing stays.
    a.play("Flying");
    a.play("Flying");
    EXPECT_EQ(logs.count("no state 'Flying'"), 1);
    EXPECT_EQ(a.currentStateInfo().shortName, "Open");
}

TEST_F(AnimatorTest, ParametersByNameWithTypesAndDefaults) {
    Animator& a = animated("Door.json");
    std::vector<std::pair<std::string, int>> listed;
    for (auto& p : a.parameters())
        listed.emplace_back(p.name, static_cast<int>(p.type));
    // Compares the order and the numeric type values too, so renumbering AnimatorParameterType
    // fails here.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, int>>{
                          {"Open", 9}, {"Shake", 9}, {"Speed", 1}, {"Count", 3}, {"Locked", 4}}));
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);
    EXPECT_EQ(a.getInteger("Count"), 2);
    a.setFloat("Speed", 2.5f);
    a.setInteger("Count", -4);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 2.5f);
    EXPECT_EQ(a.getInteger("Count"), -4);

    // Three rounds show that each mistake is logged once rather than on each call. The write of
    // the wrong type must also leave Count at -4.
    for (int i = 0; i < 3; ++i) {
        a.setFloat("Sped", 1);
        a.setTrigger("open"); // names are exact
        a.setFloat("Count", 1);
    }
    EXPECT_EQ(logs.count("no animator parameter 'Sped'"), 1);
    EXPECT_EQ(logs.count("no animator parameter 'open'"), 1);
    EXPECT_EQ(logs.count("'Count' has type int, not float"), 1);
    EXPECT_EQ(a.getInteger("Count"), -4);
}

TEST_F(AnimatorTest, ReenablingRestartsStateAndParameters) {
    Animator& a = animated("Door.json");
    a.play("Open", 0, 0.3f);
    a.setFloat("Speed", 9);
    frames(2);
    object->setActive(false);
    frames(2);
    EXPECT_EQ(a.currentStateInfo().shortName, "Open") << "a disabled animator holds still";
    // The restart happens inside setActive: the default state and the default Speed are back
    // before a frame runs.
    object->setActive(true);
    EXPECT_EQ(a.currentStateInfo().shortName, "Closed");
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);

    // Switching off only the component, with its object still active, has to restart it in the
    // same way.
    a.play("Open");
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(a.currentStateInfo().shortName, "Closed");
}

// Locks a door's animator whenever it activates, as a block coming back restores what its door remembers.
class DoorLatch : public Component {
    TOBBIN_TYPE(DoorLatch, Component)
public:
    Ref<Animator> door;
    void OnEnable() override {
        // An enable that comes before the door is assigned does nothing.
        if (!door)
            return;
        door->setBool("Locked", true);
        door->play("Open", 0, 0.5f);
    }
};
TOBBIN_REGISTER(DoorLatch) {}

// Writes made during an activation survive the animator's restart, whichever component activates first;
// the restart still happens once per activation.
TEST_F(AnimatorTest, WritesOfAnActivationSurviveItsRestartInEveryComponentOrder) {
    // The three places cover a latch added before the animator on the same object, one added after
    // it, and one on the parent object.
    enum class Latch { SiblingBefore, SiblingAfter, OnTheParent };
    for (Latch where : {Latch::SiblingBefore, Latch::SiblingAfter, Latch::OnTheParent}) {
        SCOPED_TRACE(static_cast<int>(where));
        start();
        GameObject* block = GameObject::create("Block");
        GameObject* door = GameObject::create("Door");
        door->transform().setParent(&block->transform());
        // Deactivated before any component is added, so nothing is enabled until the controller
        // and the latch's door are both set.
        block->setActive(false);
        GameObject* latchOn = where == Latch::OnTheParent ? block : door;
        DoorLatch* latch = where == Latch::SiblingBefore ? latchOn->addComponent<DoorLatch>() : nullptr;
        auto* a = door->addComponent<Animator>();
        a->setController(AssetRef<AnimatorController>(controllerPath("Door.json")));
        if (!latch)
            latch = latchOn->addComponent<DoorLatch>();
        latch->door = a;
        for (int activation = 0; activation < 2; ++activation) {
            // The checks follow without a frame between. A restart that came after the latch would
            // show Closed and an unlocked door.
            block->setActive(true);
            EXPECT_TRUE(a->getBool("Locked")) << "activation " << activation;
            EXPECT_EQ(a->currentStateInfo().shortName, "Open") << "activation " << activation;
            EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.5f) << "the last activation's value is gone";
            // Left behind for the second round, where Speed must be 0.5 again although the latch's
            // own writes stay.
            a->setFloat("Speed", 9);
            frames(2);
            block->setActive(false);
        }
    }
}

TEST_F(AnimatorTest, DumpListsStatesAndParameters) {
    Animator& a = animated("Door.json");
    a.setTrigger("Open");
    // Open is reached in frame 31, so 40 frames put the dump well past both transitions, with the
    // trigger already used up.
    frames(40);
    nlohmann::json out;
    a.dumpState(out);
    EXPECT_EQ(out["layers"][0]["state"], "Open");
    // The history begins with the default state and lists states in the order they were entered.
    EXPECT_EQ(out["layers"][0]["history"], (nlohmann::json{"Closed", "Opening", "Open"}));
    EXPECT_EQ(out["parameters"]["Count"], 2);
    EXPECT_EQ(out["parameters"]["Open"], false);
}

TEST_F(AnimatorTest, DemoSceneGoesThroughItsStates) {
    ASSERT_TRUE(engine->scenes().loadScene("scenes/test/AnimStates.json"));
    GameObject* hopper = GameObject::find("Hopper");
    Animator& a = *hopper->getComponent<Animator>();
    GameObject* zzz = &hopper->transform().find("Zzz")->gameObject();
    struct Step {
        int frame;
        const char* state;
        bool zzz;
    };
    // Step frames count from the loading of the scene, so each round runs only the difference: 30,
    // 70, 100 and 30 frames.
    int at = 0;
    for (const Step& s : {Step{30, "Sleep", true}, Step{100, "Hop", false}, Step{200, "Spin", false},
                          Step{230, "Sleep", true}}) {
        frames(s.frame - at);
        at = s.frame;
        EXPECT_EQ(a.currentStateInfo().shortName, s.state) << "frame " << s.frame;
        EXPECT_EQ(zzz->activeSelf(), s.zzz) << "frame " << s.frame;
    }
    nlohmann::json out;
    a.dumpState(out);
    // The history also shows Wake, which passes between two sampled frames and is not seen by the
    // loop.
    EXPECT_EQ(out["layers"][0]["history"], (nlohmann::json{"Sleep", "Wake", "Hop", "Spin", "Sleep"}));
}

} // namespace
} // namespace tobbin::testing
