// Which contacts and trigger overlaps are reported, and how they end and begin again.

#include "engine/physics/physics_system.hpp"
#include "tests/engine/physics_support.hpp"

namespace tobbin::testing {

TOBBIN_REGISTER(PhysicsProbe) {}

namespace {

struct ContactCase {
    const char* a;
    bool aTrigger;
    const char* b;
    bool bTrigger;
    const char* expected; // first event each side receives, or "" for none
};

class ContactTable : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {};

// Two overlapping boxes without gravity: what does each side hear?
TEST_P(ContactTable, ReportsTheRightKindOfContactToBothSides) {
    const ContactCase& c = GetParam();
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("A", c.a, c.aTrigger, {0, 0, 0}), bodyNode("B", c.b, c.bTrigger, {0.5f, 0.2f, 0})}));
    frames(3);
    const std::string kind = c.expected;
    for (auto [self, other] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
        auto& events = probe(self).events;
        if (kind.empty()) {
            EXPECT_TRUE(events.empty()) << self << " heard " << events.front();
            continue;
        }
        ASSERT_FALSE(events.empty()) << self;
        EXPECT_EQ(events.front(), kind + "Enter " + other) << self;
        EXPECT_EQ(probe(self).count(kind + "Enter"), 1) << self;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactTable,
                         ::testing::Values(ContactCase{"dynamic", false, "static", false, "Collision"},
                                           ContactCase{"dynamic", false, "kinematic", false, "Collision"},
                                           ContactCase{"dynamic", false, "dynamic", false, "Collision"},
                                           ContactCase{"kinematic", false, "static", false, ""},
                                           ContactCase{"kinematic", false, "kinematic", false, ""},
                                           ContactCase{"dynamic", true, "static", false, "Trigger"},
                                           ContactCase{"dynamic", true, "dynamic", true, "Trigger"},
                                           ContactCase{"kinematic", false, "static", true, "Trigger"},
                                           ContactCase{"static", false, "static", true, ""},
                                           ContactCase{"static", true, "static", true, ""},
                                           ContactCase{"dynamic", false, "static", true, "Trigger"},
                                           ContactCase{"kinematic", true, "kinematic", true, "Trigger"},
                                           ContactCase{"static", true, "kinematic", true, "Trigger"}));

TEST_F(PhysicsTest, CollisionCarriesTheOtherSideThePointAndANormalTowardsTheReceiver) {
    loadJson(sceneOf({bodyNode("Ground", "static", false, {0, -0.5f, 0}, {10, 1}),
                      bodyNode("Ball", "dynamic", false, {0, 2, 0}, {0.5f, 0.5f})}));
    frames(60);
    ASSERT_EQ(probe("Ball").events.front(), "CollisionEnter Ground");
    EXPECT_GT(probe("Ball").count("CollisionStay"), 0);
    // The last callback was a stay (the ball settles, then sleeps): check the enter's data via a new fall.
    probe("Ball").events.clear();
    object("Ball").transform().setPosition({0, 1.5f, 0});
    frames(40);
    ASSERT_EQ(probe("Ball").count("CollisionExit"), 1);
    ASSERT_EQ(probe("Ball").count("CollisionEnter"), 1);
    const Collision2D& hit = probe("Ground").lastCollision;
    EXPECT_EQ(hit.collider.get(), &collider("Ball"));
    EXPECT_EQ(hit.otherCollider.get(), &collider("Ground"));
    EXPECT_EQ(hit.rigidbody.get(), &body("Ball"));
    EXPECT_EQ(hit.otherRigidbody.get(), nullptr);
    const Collision2D& seen = probe("Ball").lastCollision;
    ASSERT_NE(seen.firstContact(), nullptr);
    EXPECT_NEAR(seen.firstContact()->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(seen.firstContact()->point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.firstContact()->normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, StaysArriveOnEveryStepWhileABodyIsAwake) {
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("Zone", "static", true, {0, 0, 0}, {10, 10}), bodyNode("Mover", "kinematic", false)}));
    frames(1);
    for (int i = 0; i < 5; ++i) {
        object("Mover").transform().translate({0.1f, 0, 0}); // moving keeps it awake
        frames(1);
    }
    const auto steps = PhysicsSystem::find()->stepCount();
    EXPECT_EQ(probe("Zone").count("TriggerEnter"), 1);
    EXPECT_EQ(probe("Zone").count("TriggerStay"), static_cast<int>(steps) - 1);
}

// Ways a thing stops taking part in physics, and how it comes back.
struct EndCase {
    const char* name;
    void (*end)(GameObject&);
    void (*restart)(GameObject&); // null: it does not come back
};

class EndingContacts : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingContacts, EndWithExitsAndBeginAgainWithEnters) {
    // A kinematic thing (a character in the hand) inside a static trigger (a house detector).
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("Detector", "static", true, {0, 0, 0}, {4, 4}), bodyNode("Thing", "kinematic", false)}));
    frames(2);
    ASSERT_EQ(probe("Detector").count("TriggerEnter Thing"), 1);
    PhysicsProbe& detector = probe("Detector");
    detector.events.clear();

    GameObject& thing = object("Thing");
    GetParam().end(thing);
    EXPECT_EQ(detector.events, std::vector<std::string>{"TriggerExit Thing"}) << "at once, before any step";
    frames(3);
    if (!GetParam().restart) {
        EXPECT_EQ(detector.events.size(), 1u);
        return;
    }
    EXPECT_EQ(detector.count("TriggerEnter"), 0);
    GetParam().restart(thing);
    frames(2);
    EXPECT_EQ(detector.count("TriggerEnter Thing"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, EndingContacts,
    ::testing::Values(EndCase{"Unsimulated",
                              [](GameObject& g) { g.getComponent<Rigidbody2D>()->setSimulated(false); },
                              [](GameObject& g) { g.getComponent<Rigidbody2D>()->setSimulated(true); }},
                      EndCase{"ColliderDisabled",
                              [](GameObject& g) { g.getComponent<Collider2D>()->setEnabled(false); },
                              [](GameObject& g) { g.getComponent<Collider2D>()->setEnabled(true); }},
                      EndCase{"Deactivated", [](GameObject& g) { g.setActive(false); },
                              [](GameObject& g) { g.setActive(true); }},
                      EndCase{"Destroyed", [](GameObject& g) { DestroyImmediate(&g); }, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, DestroyedAtTheEndOfTheFrameStillSaysGoodbye) {
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("Detector", "static", true, {0, 0, 0}, {4, 4}), bodyNode("Thing", "dynamic", false)}));
    frames(2);
    Destroy(&object("Thing"));
    frames(2);
    EXPECT_EQ(probe("Detector").count("TriggerExit Thing"), 1);
    EXPECT_EQ(PhysicsSystem::find()->contacts().size(), 0u);
}

TEST_F(PhysicsTest, PickingUpAThingInsideATriggerDoesNotLeaveIt) {
    // Dynamic → kinematic changes which side reports the overlap (Box2D, then the overlap pass).
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("Detector", "static", true, {0, 0, 0}, {4, 4}), bodyNode("Thing", "dynamic", false)}));
    frames(2);
    body("Thing").setIsKinematic(true);
    frames(2);
    body("Thing").setIsKinematic(false);
    frames(2);
    EXPECT_EQ(probe("Detector").count("TriggerEnter"), 1);
    EXPECT_EQ(probe("Detector").count("TriggerExit"), 0);
}

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhatMeetsAndALayerChangeTakesEffect) {
    engine->project().setLayerName(8, "Ghost");
    engine->project().setLayerName(9, "Floor");
    engine->project().setLayersCollide(8, 9, false);
    auto ground = bodyNode("Ground", "static", false, {0, -0.5f, 0}, {20, 1});
    ground["layer"] = "Floor";
    auto ghost = bodyNode("Ghost", "dynamic", false, {-3, 1, 0});
    ghost["layer"] = "Ghost";
    loadJson(sceneOf({ground, ghost, bodyNode("Box", "dynamic", false, {3, 1, 0})}));
    frames(60);
    EXPECT_LT(object("Ghost").transform().position().y, -2.0f) << "fell through the floor";
    EXPECT_TRUE(probe("Ghost").events.empty());
    EXPECT_NEAR(object("Box").transform().position().y, 0.5f, 0.03f) << "rests on the floor";

    ASSERT_FALSE(body("Box").isAwake());
    object("Box").setLayer(8);
    frames(30);
    EXPECT_EQ(probe("Box").count("CollisionExit Ground"), 1);
    EXPECT_LT(object("Box").transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, SwitchingATriggerOnEndsTheCollisionAndBeginsTheOverlap) {
    loadJson(sceneOf({bodyNode("Ground", "static", false, {0, -0.5f, 0}, {20, 1}),
                      bodyNode("Box", "dynamic", false, {0, 0.5f, 0})}));
    frames(90);
    ASSERT_EQ(probe("Box").count("CollisionEnter Ground"), 1);
    ASSERT_FALSE(body("Box").isAwake()) << "the ground changes under a sleeping box";
    collider("Ground").setIsTrigger(true);
    EXPECT_EQ(probe("Box").events.back(), "CollisionExit Ground");
    frames(2); // at least one step
    EXPECT_EQ(probe("Box").events.back(), "TriggerEnter Ground");
    frames(60);
    EXPECT_LT(object("Box").transform().position().y, -2.0f) << "falls through the trigger";
    EXPECT_EQ(probe("Box").events.back(), "TriggerExit Ground");
}

TEST_F(PhysicsTest, ATriggerTurningSolidWakesWhatSleepsInsideIt) {
    Physics2D::setGravity({0, 0});
    loadJson(
        sceneOf({bodyNode("Zone", "static", true, {0, 0, 0}, {4, 4}), bodyNode("Box", "dynamic", false)}));
    frames(90);
    ASSERT_FALSE(body("Box").isAwake());
    collider("Zone").setIsTrigger(false);
    frames(2);
    EXPECT_EQ(probe("Box").events.back(), "CollisionEnter Zone");
}

TEST_F(PhysicsTest, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
    struct Thrower : PhysicsProbe {
        void OnTriggerEnter2D(Collider2D&) override { throw std::runtime_error("boom"); }
    };
    Physics2D::setGravity({0, 0});
    loadJson(sceneOf(
        {bodyNode("Zone", "static", true, {0, 0, 0}, {4, 4}), bodyNode("Thing", "kinematic", false)}));
    object("Zone").addComponent<Thrower>();
    frames(2);
    EXPECT_TRUE(logs.contains("boom"));
    EXPECT_EQ(probe("Zone").count("TriggerEnter Thing"), 1);
    EXPECT_EQ(probe("Thing").count("TriggerEnter Zone"), 1);
}

} // namespace
} // namespace tobbin::testing
