// Bodies and transforms, shapes, joints, and malformed physics data.

#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/physics_support.hpp"

namespace tobbin::testing {
namespace {

// Centre -0.5 and height 1 put the top at y = 0, so a 1 by 1 box resting on it has its centre at
// 0.5.
nlohmann::json groundNode() {
    return bodyNode("Ground", "static", false, {0, -0.5f, 0}, {40, 1});
}

TEST_F(PhysicsTest, BoxesFallAndComeToRestOnTheGround) {
    loadJson(sceneOf({groundNode(), bodyNode("Box", "dynamic", false, {0, 3, 0})}));
    // Two seconds at 60 frames a second, enough to drop 2.5 units and settle. The height tolerance
    // leaves room for the slight overlap or gap a solver allows at contacts.
    frames(120);
    EXPECT_NEAR(object("Box").transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body("Box").velocity().y, 0.0f, 1e-3f);
    EXPECT_EQ(body("Box").contactCount(), 1);
}

TEST_F(PhysicsTest, WritingTheTransformTeleportsTheBody) {
    loadJson(sceneOf({groundNode(), bodyNode("Box", "dynamic", false, {0, 0.5f, 0})}));
    frames(90); // at rest, asleep
    // The box must be asleep here, or the later fall would not show that writing the transform
    // wakes a body.
    ASSERT_FALSE(body("Box").isAwake());
    object("Box").transform().setPosition({5, 3, 2});
    object("Box").transform().setEulerAngles({0, 0, 30});
    frames(2);
    EXPECT_NEAR(body("Box").position().x, 5, 1e-3f);
    EXPECT_LT(body("Box").velocity().y, 0) << "woken up, falling again";
    EXPECT_NEAR(body("Box").rotation(), 30, 0.5f);
    EXPECT_EQ(object("Box").transform().position().z, 2) << "z is the object's own";
    // Turned by 30 degrees, the box reaches 0.5 / cos 30 = 0.577 above its centre, so the point
    // stays inside despite the short fall. Unrotated, it would reach just 0.5 and have dropped
    // below the point.
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3.5f}), &collider("Box")) << "the shape moved with it";
}

TEST_F(PhysicsTest, AKinematicBodyUnderAMovingParentFollowsIt) {
    auto hand =
        nlohmann::json{{"name", "Hand"}, {"children", {bodyNode("Carried", "kinematic", false, {1, 0, 0})}}};
    loadJson(sceneOf({hand}));
    frames(2);
    // Only the parent is written, and it has no body of its own. The carried body must pick up its
    // new world position through the hierarchy: 10 + 1 = 11 across and 4 up.
    object("Hand").transform().setPosition({10, 4, 0});
    frames(2);
    EXPECT_NEAR(body("Carried").position().x, 11, 1e-4f);
    EXPECT_NEAR(body("Carried").position().y, 4, 1e-4f);
    EXPECT_NEAR(object("Carried").transform().position().x, 11, 1e-4f);
}

// The 30 frames are half a second. Gravity -10 times scale -0.5 pushes Balloon up at 5, giving
// about 0.5 * 5 * 0.25 = 0.6 units of rise; Rail falls about 1.25 and would have slid 1.5 sideways
// if x were free.
TEST_F(PhysicsTest, GravityScaleConstraintsAndForces) {
    Physics2D::setGravity({0, -10});
    loadJson(sceneOf({bodyNode("Balloon", "dynamic", false, {0, 0, 0}),
                      bodyNode("Rail", "dynamic", false, {5, 0, 0}),
                      bodyNode("Puck", "dynamic", false, {10, 0, 0})}));
    body("Balloon").setGravityScale(-0.5f);
    body("Rail").setConstraints(RigidbodyConstraints2D::FreezePositionX);
    body("Rail").setVelocity({3, 0});
    body("Puck").setGravityScale(0);
    body("Puck").AddForce({2, 0}, ForceMode2D::Impulse); // mass 1 → 2 units/s
    frames(30);
    EXPECT_GT(object("Balloon").transform().position().y, 0.5f) << "rises";
    EXPECT_FLOAT_EQ(object("Rail").transform().position().x, 5) << "x frozen";
    EXPECT_LT(object("Rail").transform().position().y, -0.5f) << "y free";
    EXPECT_NEAR(body("Puck").velocity().x, 2, 1e-3f);
    EXPECT_FLOAT_EQ(body("Puck").mass(), 1);
}

// Flag sits at local x 1 with radius 0.25 under a parent scaled by 2, so the world sees 2 and 0.5.
// These bounds are read before any frame has run.
TEST_F(PhysicsTest, ShapesFollowTheObjectScaleAndChildCollidersRideOnTheParentBody) {
    auto parent = bodyNode("Cart", "dynamic", false, {0, 5, 0});
    parent["scale"] = 2;
    parent["children"] = {{{"name", "Flag"},
                           {"position", {1, 0, 0}},
                           {"components", {{{"type", "CircleCollider2D"}, {"radius", 0.25f}}}}}};
    loadJson(sceneOf({groundNode(), parent}));
    Collider2D& flag = *object("Flag").getComponent<Collider2D>();
    EXPECT_EQ(flag.attachedRigidbody(), &body("Cart"));
    EXPECT_NEAR(collider("Cart").bounds().size().x, 2, 1e-4f);
    EXPECT_NEAR(flag.bounds().center.x, 2, 1e-4f) << "child offset scaled by the parent";
    EXPECT_NEAR(flag.bounds().extents.x, 0.5f, 1e-4f);

    // Rescaling in mid-air must rebuild the child's shape as well as the cart's own. Flag's lower
    // edge then ends at 0.5 - 0.25 = 0.25 above the ground, so the cart's box alone carries it.
    object("Cart").transform().setLocalScale(glm::vec3(1));
    frames(90);
    EXPECT_NEAR(collider("Cart").bounds().size().x, 1, 1e-4f);
    EXPECT_NEAR(object("Cart").transform().position().y, 0.5f, 0.03f) << "rests on its own box";
    EXPECT_NEAR(flag.bounds().center.x - object("Cart").transform().position().x, 1, 1e-3f);
}

// Mast has neither body nor collider, so the change of parent has to reach colliders further down
// the subtree, not just those on the moved object.
TEST_F(PhysicsTest, CollidersDeepUnderAReparentedObjectMoveToTheNewBody) {
    auto cart = bodyNode("Cart", "kinematic", false, {0, 5, 0});
    cart["children"] = {
        {{"name", "Mast"},
         {"children",
          {{{"name", "Flag"}, {"components", {{{"type", "CircleCollider2D"}, {"radius", 0.25f}}}}}}}}};
    loadJson(sceneOf({groundNode(), cart, bodyNode("Boat", "kinematic", false, {10, 5, 0})}));
    Collider2D& flag = *object("Flag").getComponent<Collider2D>();
    EXPECT_EQ(flag.attachedRigidbody(), &body("Cart"));
    // With false the local position is kept, which puts Mast and Flag at Boat's x = 10. The
    // attached body is checked straight away, before a frame runs.
    object("Mast").transform().setParent(&object("Boat").transform(), false);
    EXPECT_EQ(flag.attachedRigidbody(), &body("Boat"));
    frames(2);
    EXPECT_NEAR(flag.bounds().center.x, 10, 1e-3f);
}

// Gravity and the wheel's angular drag are both zero, so only the motor changes the spin. The car
// is kinematic and does not turn in reaction, and its anchor (0, -1) coincides with the wheel's
// centre.
TEST_F(PhysicsTest, WheelMotorSwitchesOnAndOff) {
    Physics2D::setGravity({0, 0});
    auto wheel = nlohmann::json{
        {"name", "Wheel"},
        {"position", {0, -1, 0}},
        {"components", {{{"type", "Rigidbody2D"}, {"angularDrag", 0}}, {{"type", "CircleCollider2D"}}}}};
    auto car = bodyNode("Car", "kinematic", false);
    car["components"].push_back({{"type", "WheelJoint2D"},
                                 {"connectedBody", {{"ref", "Wheel"}, {"component", "Rigidbody2D"}}},
                                 {"anchor", {0, -1}},
                                 {"useMotor", true},
                                 {"motorSpeed", 180}});
    loadJson(sceneOf({wheel, car}));
    auto& joint = *object("Car").getComponent<WheelJoint2D>();
    frames(10);
    ASSERT_TRUE(joint.isConnected());
    EXPECT_NEAR(body("Wheel").angularVelocity(), 180, 1);
    joint.setUseMotor(false);
    // Spinning against the motor's direction shows that it has let go: a motor still running would
    // pull the wheel back towards 180.
    body("Wheel").setAngularVelocity(-90);
    frames(10);
    EXPECT_NEAR(body("Wheel").angularVelocity(), -90, 1) << "spins freely";
    joint.setUseMotor(true);
    frames(10);
    EXPECT_NEAR(body("Wheel").angularVelocity(), 180, 1);
}

TEST_F(PhysicsTest, DistanceJointHoldsItsLength) {
    auto bob = bodyNode("Bob", "dynamic", false, {2, 0, 0}, {0.2f, 0.2f});
    auto pivot = bodyNode("Pivot", "kinematic", false, {0, 0, 0}, {0.2f, 0.2f});
    // No distance is given, so the joint keeps the one between the bodies at the start, 2 units
    // from (2, 0) to (0, 0).
    pivot["components"].push_back(
        {{"type", "DistanceJoint2D"}, {"connectedBody", {{"ref", "Bob"}, {"component", "Rigidbody2D"}}}});
    loadJson(sceneOf({bob, pivot}));
    frames(60);
    EXPECT_NEAR(glm::length(glm::vec2(object("Bob").transform().position())), 2, 0.02f);
    // On a radius of 2, y below -1 means Bob has swung more than 30 degrees down from the
    // horizontal.
    EXPECT_LT(object("Bob").transform().position().y, -1) << "swung down";
}

// Malformed physics data is reported with the object's path and left out.
TEST_F(PhysicsTest, BadShapesAndJointsAreReportedAndSkipped) {
    struct Case {
        const char* name;
        nlohmann::json component;
        const char* message;
    };
    // Each bad component gets an object of its own, so its message can be matched by name. Line
    // has enough points, but they are collinear and enclose nothing.
    const Case cases[] = {
        {"Flat", {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {1, 1}}}}, "at least 3 points"},
        {"Line", {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {1, 1}, {2, 2}}}}, "no area"},
        {"ZeroBox", {{"type", "BoxCollider2D"}, {"size", {0, 1}}}, "must be positive"},
        {"NegativeBox", {{"type", "BoxCollider2D"}, {"size", {1, -2}}}, "must be positive"},
        {"Dot", {{"type", "CircleCollider2D"}, {"radius", 0}}, "must be positive"},
        {"Point", {{"type", "EdgeCollider2D"}, {"points", {{1, 1}}}}, "at least 2 distinct points"},
        {"NoCrate", {{"type", "BoxCollider"}, {"size", {1, 0, 1}}}, "must be positive"},
        {"NoBall", {{"type", "SphereCollider"}, {"radius", -1}}, "must be positive"},
        {"Lonely", {{"type", "WheelJoint2D"}}, "no connected body"},
    };
    std::vector<nlohmann::json> objects;
    for (const Case& c : cases)
        objects.push_back({{"name", c.name}, {"components", {{{"type", "Rigidbody2D"}}, c.component}}});
    loadJson(sceneOf(objects));
    frames(5);
    for (const Case& c : cases) {
        int lines = 0;
        // The slash before the name and the " (" after it tie the match to this object's path.
        // Exactly one line is expected although five frames ran, so a fault must not be reported
        // again each frame.
        for (auto& l : logs.lines())
            lines += l.text.find(std::string("/") + c.name + " (") != std::string::npos &&
                     l.text.find(c.message) != std::string::npos;
        EXPECT_EQ(lines, 1) << c.name;
        const Collider2D* col = object(c.name).getComponent<Collider2D>();
        // Either outcome passes: no 2D collider on the object, as with Lonely, or one that exists
        // but has no shape in the world.
        EXPECT_TRUE(!col || !col->inWorld()) << c.name;
    }
    // The 3D shapes escape the Collider2D check, so a ray along z through the origin, where these
    // unplaced objects sit, must hit nothing.
    EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, -10}, {0, 0, 1}}).empty());
}

TEST_F(PhysicsTest, ConcaveOutlinesAreSplitIntoConvexPieces) {
    // An L shape: the notch at the top right is empty.
    auto l = nlohmann::json{
        {"name", "L"},
        {"components",
         {{{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}}}}};
    // The object has no Rigidbody2D, yet its collider must still be found by queries.
    loadJson(sceneOf({l}));
    EXPECT_NE(Physics2D::OverlapPoint({0.5f, 1.5f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({1.5f, 0.5f}), nullptr);
    // The notch lies within the outline's bounding box, so a shape simplified to that box would be
    // hit here. The bounds below must still cover the pieces together, 2 units high.
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
    EXPECT_NEAR(object("L").getComponent<Collider2D>()->bounds().size().y, 2, 1e-4f);
}

TEST_F(PhysicsTest, DumpShowsVelocityAndContacts) {
    loadJson(sceneOf({groundNode(), bodyNode("Box", "dynamic", false, {0, 0.5f, 0})}));
    // The box starts exactly on the ground; these frames let the contact form. The velocity is set
    // afterwards and dumped without another step, so friction cannot reduce the 1.5.
    frames(5);
    body("Box").setVelocity({1.5f, 0});
    nlohmann::json state;
    body("Box").dumpState(state);
    EXPECT_FLOAT_EQ(state["velocity"][0].get<float>(), 1.5f);
    EXPECT_EQ(state["contacts"], 1);
    nlohmann::json systems;
    PhysicsSystem::find()->dump(systems);
    // The static ground counts as a body too, hence 2.
    EXPECT_EQ(systems["physics2d"]["bodies"], 2);
}

} // namespace
} // namespace tobbin::testing
