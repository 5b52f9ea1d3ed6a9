// Values that Box2D would assert on or overflow with: clamped or refused with a warning, and the world
// keeps stepping.

#include "engine/physics/geometry2d.hpp"
#include "tests/engine/physics_support.hpp"

#include <functional>
#include <limits>

namespace tobbin::testing {
namespace {

TEST_F(PhysicsTest, OutlinesWithTooFewPointsHaveNoTriangles) {
    EXPECT_TRUE(triangulate({}).empty());
    EXPECT_TRUE(triangulate({{0, 0}, {1, 0}}).empty());
    EXPECT_EQ(triangulate({{0, 0}, {1, 0}, {0, 1}}).size(), 1u);
}

TEST_F(PhysicsTest, HostileBodyAndShapeValuesAreClampedOrSkipped) {
    struct Case {
        const char* name;
        nlohmann::json node; // the object's own keys, with a dynamic body
        nlohmann::json components;
        const char* warning; // empty: the shape is quietly left out
    };
    const Case cases[] = {
        {"Flat", {{"scale", {0, 1, 1}}}, {{{"type", "BoxCollider2D"}}}, ""},
        {"Thin",
         {{"scale", {1, 1e-30, 1}}},
         {{{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}}},
         ""},
        {"Huge", {{"scale", {1e30, 1e30, 1}}}, {{{"type", "CircleCollider2D"}, {"radius", 1}}}, ""},
        {"Far", {}, {{{"type", "BoxCollider2D"}, {"offset", {3e38, 0}}}}, ""},
        {"Draggy",
         {},
         {{{"type", "BoxCollider2D"}}, {{"type", "Rigidbody2D"}, {"drag", -5}, {"angularDrag", -3}}},
         "drag: -5 is outside 0..1000000; using 0"},
        {"Slippery",
         {},
         {{{"type", "BoxCollider2D"}, {"friction", -1}, {"density", -2}}},
         "density: -2 is outside"},
        {"Spun", {{"rotation", 3e38}}, {{{"type", "BoxCollider2D"}}}, ""},
    };
    std::vector<nlohmann::json> objects;
    for (const Case& c : cases) {
        nlohmann::json node = c.node;
        node["name"] = c.name;
        node["components"] = c.components;
        if (std::none_of(c.components.begin(), c.components.end(),
                         [](auto& comp) { return comp["type"] == "Rigidbody2D"; }))
            node["components"].push_back({{"type", "Rigidbody2D"}});
        objects.push_back(node);
    }
    loadJson(sceneOf(objects));
    frames(30);
    for (const Case& c : cases) {
        if (*c.warning) {
            EXPECT_TRUE(logs.contains(c.warning)) << c.name;
        }
        const glm::vec3 p = object(c.name).transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
    }
    EXPECT_GE(body("Draggy").drag(), 0);
}

// A motion or pose that is not a finite number never reaches Box2D (or is undone after the step that
// overflowed): it would spread through contacts to everything the body touches and stay for good.
TEST_F(PhysicsTest, MotionsAndPosesThatAreNotNumbersStayOutOfTheWorld) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Rigidbody2D&)> act;
        const char* warning;
    };
    const Case cases[] = {
        {"Velocity",
         [&](Rigidbody2D& b) {
             b.setVelocity({-inf, 0});
         },
         "a velocity of (-inf, 0) is not a number"},
        {"Spin", [&](Rigidbody2D& b) { b.setAngularVelocity(nan); },
         "an angular velocity of nan is not a number"},
        {"Push",
         [&](Rigidbody2D& b) {
             b.AddForce({nan, 0}, ForceMode2D::Impulse);
         },
         "a force of (nan, 0)"},
        {"Lever",
         [&](Rigidbody2D& b) {
             b.AddForceAtPosition({1, 0}, {inf, 0});
         },
         "a force position of (inf"},
        {"Twist", [&](Rigidbody2D& b) { b.AddTorque(inf); }, "a torque of inf is not a number"},
        {"Overflow", // each force is a number, their sum is not
         [&](Rigidbody2D& b) {
             b.AddForce({3e38f, 0});
             b.AddForce({3e38f, 0});
         },
         "Overflow: its motion overflowed; it is put back at rest"},
        {"Moved",
         [&](Rigidbody2D& b) {
             b.transform().setPosition({nan, 0, 0});
         },
         "Moved: its position or rotation is not a number; it stays where its body is"},
        {"Turned", [&](Rigidbody2D& b) { b.transform().setRotation(glm::quat(nan, 0, 0, 1)); },
         "Turned: its position or rotation is not a number; it stays where its body is"},
        {"Respawned",
         [&](Rigidbody2D& b) {
             b.gameObject().setActive(false);
             b.transform().setPosition({0, nan, 0});
             b.gameObject().setActive(true);
         },
         "Respawned: its position or rotation is not a number; its body starts at 0"},
    };
    // Each case stands on the ground with a box on top of it.
    std::vector<nlohmann::json> objects{bodyNode("Ground", "static", false, {0, -1, 0}, {100, 1})};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float x = 3.0f * static_cast<float>(i) - 12;
        objects.push_back(bodyNode(cases[i].name, "dynamic", false, {x, 0, 0}));
        objects.push_back(bodyNode(std::string(cases[i].name) + " Top", "dynamic", false, {x, 1, 0}));
    }
    loadJson(sceneOf(objects));
    frames(5);
    for (const Case& c : cases)
        c.act(body(c.name));
    frames(30);
    for (const Case& c : cases)
        EXPECT_TRUE(logs.contains(c.warning)) << c.name;
    for (auto* b : FindObjectsOfType<Rigidbody2D>()) {
        const glm::vec3 p = b->transform().position();
        const glm::quat q = b->transform().rotation();
        const glm::vec2 v = b->velocity();
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z + q.w + q.x + q.y + q.z + v.x + v.y + b->angularVelocity()))
            << b->gameObject().name();
        EXPECT_LT(glm::length(glm::vec2(p)), 20) << b->gameObject().name();
    }
}

// A script that computes a bad value hands it over every frame: one warning per body and kind of value.
TEST_F(PhysicsTest, AValueThatIsNotANumberWarnsOncePerBodyAndKind) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    loadJson(
        sceneOf({bodyNode("A", "dynamic", false, {0, 0, 0}), bodyNode("B", "dynamic", false, {3, 0, 0})}));
    for (int i = 0; i < 3; ++i) {
        body("A").setVelocity({nan, 0});
        body("A").AddForce({0, nan});
        body("A").AddTorque(nan);
        body("B").setVelocity({nan, 0});
        frames(1);
    }
    EXPECT_EQ(logs.count("A: a velocity of (nan, 0) is not a number"), 1);
    EXPECT_EQ(logs.count("A: a force of (0, nan)"), 1);
    EXPECT_EQ(logs.count("A: a torque of nan"), 1);
    EXPECT_EQ(logs.count("B: a velocity of"), 1);
}

// A pose given a position that is not a number together with a good new rotation keeps the rotation: the
// body and its object agree on it, moved or newly made.
TEST_F(PhysicsTest, TheFinitePartOfAPoseThatIsPartlyNotANumberIsKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    loadJson(sceneOf({bodyNode("Moved", "kinematic", false, {2, 0, 0}),
                      bodyNode("Respawned", "kinematic", false, {4, 0, 0})}));
    frames(1);
    body("Moved").transform().setPosition({nan, 0, 0});
    body("Moved").transform().setRotation(quarter);
    GameObject& respawned = object("Respawned");
    respawned.setActive(false);
    respawned.transform().setPosition({nan, 0, 0});
    respawned.transform().setRotation(quarter);
    respawned.setActive(true);
    frames(1);
    struct Case {
        const char* name;
        glm::vec2 at;
    };
    for (const Case& c : {Case{"Moved", {2, 0}}, Case{"Respawned", {0, 0}}}) {
        Rigidbody2D& b = body(c.name);
        EXPECT_NEAR(b.rotation(), 90, 1e-3) << c.name;
        EXPECT_NEAR(glm::distance(b.position(), c.at), 0, 1e-5) << c.name;
        EXPECT_NEAR(glm::distance(glm::vec2(b.transform().position()), c.at), 0, 1e-5) << c.name;
        EXPECT_NEAR(glm::degrees(glm::roll(b.transform().rotation())), 90, 1e-3) << c.name;
    }
}

} // namespace
} // namespace tobbin::testing
