// Values that Box2D would assert on or overflow with: clamped or refused with a warning, and the world
// keeps stepping.

#include "engine/physics/geometry2d.hpp"
#include "tests/engine/physics_support.hpp"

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

} // namespace
} // namespace tobbin::testing
