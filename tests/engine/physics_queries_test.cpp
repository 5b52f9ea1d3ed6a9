// Ray casts, overlaps and touch picking against 2D colliders; ray casts against 3D colliders.

#include "engine/physics/physics3d.hpp"
#include "tests/engine/physics_support.hpp"

namespace tobbin::testing {
namespace {

class PhysicsQueries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        engine->project().setLayerName(8, "Walls");
        // Along +x from the origin: Near (x 2, layer Walls), Trigger (x 4, trigger), Far (x 6).
        auto near = bodyNode("Near", "static", false, {2, 0, 0});
        near["layer"] = "Walls";
        loadJson(sceneOf({bodyNode("Far", "static", false, {6, 0, 0}), near,
                          bodyNode("Trigger", "static", true, {4, 0, 0})}));
        frames(1);
    }
    static std::string namesOf(const std::vector<RaycastHit2D>& hits) {
        std::string s;
        for (auto& h : hits)
            s += (s.empty() ? "" : " ") + h.collider->gameObject().name();
        return s;
    }
    std::uint32_t walls() const { return 1u << 8; }
};

TEST_F(PhysicsQueries, RaycastHonoursTheLayerMaskAndTheTriggerOption) {
    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        const char* first;
    };
    const std::uint32_t noWalls = kDefaultRaycastLayers & ~walls();
    for (const Case& c : {Case{kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Near"},
                          Case{noWalls, QueryTriggerInteraction::UseGlobal, true, "Trigger"},
                          Case{noWalls, QueryTriggerInteraction::UseGlobal, false, "Far"},
                          Case{noWalls, QueryTriggerInteraction::Ignore, true, "Far"},
                          Case{noWalls, QueryTriggerInteraction::Collide, false, "Trigger"},
                          Case{walls(), QueryTriggerInteraction::UseGlobal, true, "Near"},
                          Case{0, QueryTriggerInteraction::Collide, true, ""}}) {
        Physics2D::setQueriesHitTriggers(c.globalTriggers);
        RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, kUnbounded, c.mask, c.triggers);
        EXPECT_EQ(hit ? hit.collider->gameObject().name() : "", c.first) << "mask " << c.mask;
    }
}

TEST_F(PhysicsQueries, RaycastGivesPointNormalAndDistanceAndStopsAtItsLength) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {3, 0}); // direction of any length
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.4f));
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 3.0f).fraction, 0.5f, 1e-4f);
}

TEST_F(PhysicsQueries, RaycastAllIsSortedByDistance) {
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    EXPECT_EQ(namesOf(hits), "Near Trigger Far");
    EXPECT_EQ(namesOf(Physics2D::RaycastAll({10, 0}, {-1, 0})), "Far Trigger Near");
    EXPECT_EQ(namesOf(Physics2D::RaycastAll({0, 1}, {1, 0})), "") << "passes above them";
}

TEST_F(PhysicsQueries, ARayStartingInsideAColliderHitsItAtDistanceZeroWhenAsked) {
    auto hits = Physics2D::RaycastAll({2, 0}, {1, 0});
    EXPECT_EQ(namesOf(hits), "Near Trigger Far");
    EXPECT_EQ(hits.front().distance, 0.0f);
    Physics2D::setQueriesStartInColliders(false);
    EXPECT_EQ(namesOf(Physics2D::RaycastAll({2, 0}, {1, 0})), "Trigger Far");
}

TEST_F(PhysicsQueries, OverlapPointAndArea) {
    EXPECT_EQ(Physics2D::OverlapPoint({2.4f, 0.4f}), &collider("Near"));
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}, kAllLayers, QueryTriggerInteraction::Ignore), nullptr);
    EXPECT_EQ(Physics2D::OverlapAreaAll({1.4f, -1}, {4.6f, 1}).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapAreaAll({4.6f, 1}, {1.4f, -1}, walls()).size(), 1u) << "corners in any order";
    EXPECT_EQ(Physics2D::OverlapArea({2.6f, 5}, {3.4f, 6}), nullptr);
}

TEST_F(PhysicsTest, PickingOrdersCollidersUnderTheRayByZNearestFirst) {
    // Camera at z -10 looking along +z; three boxes under the point (1, 0), one elsewhere, one switched
    // off in physics.
    loadJson(sceneOf(
        {bodyNode("Back", "static", false, {1, 0, 5}), bodyNode("Front", "kinematic", true, {1, 0, -2}),
         bodyNode("Middle", "dynamic", false, {1.3f, 0, 0}), bodyNode("Aside", "static", false, {5, 0, -3}),
         bodyNode("Held", "dynamic", false, {1, 0, -4})}));
    Physics2D::setGravity({0, 0});
    body("Held").setSimulated(false);
    frames(1);
    auto hits = Physics2D::GetRayIntersectionAll(Ray{{1, 0, -10}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 3u);
    const char* names[] = {"Front", "Middle", "Back"};
    const float distances[] = {8, 10, 15};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].collider->gameObject().name(), names[i]);
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f);
        EXPECT_NEAR(hits[i].point.x, 1.0f, 1e-4f);
    }
    EXPECT_TRUE(Physics2D::GetRayIntersectionAll(Ray{{1, 0, -10}, {0, 0, 1}}, 9.0f).size() == 1u) << "length";
    EXPECT_TRUE(Physics2D::GetRayIntersectionAll(Ray{{1, 0, -10}, {0, 0, -1}}).empty()) << "looking away";
}

class Physics3D : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        loadJson(sceneOf(
            {{{"name", "Ball"},
              {"position", {0, 0, 0}},
              {"components", {{{"type", "SphereCollider"}, {"radius", 1}}}}},
             {{"name", "Crate"},
              {"position", {0, 0, 5}},
              {"scale", 2},
              {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}, {"isTrigger", true}}}}}}));
    }
    Ray forward{{0, 0, -10}, {0, 0, 2}};
};

TEST_F(Physics3D, RaycastAllHitsEveryColliderNearestFirst) {
    auto hits = Physics::RaycastAll(forward);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Ball");
    EXPECT_NEAR(hits[0].distance, 9, 1e-4f);
    EXPECT_NEAR(hits[0].normal.z, -1, 1e-4f);
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Crate");
    EXPECT_NEAR(hits[1].distance, 14, 1e-4f) << "scaled by its object";
    EXPECT_NEAR(hits[1].point.z, 4, 1e-4f);
    EXPECT_NEAR(hits[1].normal.z, -1, 1e-4f);

    EXPECT_EQ(Physics::RaycastAll(forward, 10).size(), 1u);
    EXPECT_EQ(Physics::RaycastAll(forward, kUnbounded, kAllLayers, QueryTriggerInteraction::Ignore).size(),
              1u);
    object("Ball").getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(Physics::RaycastAll(forward).size(), 1u) << "a disabled collider is not hit";
}

TEST_F(Physics3D, BackFacesAreHitFromInsideOnlyWhenSwitchedOn) {
    Ray fromInside{{0, 0, 0.5f}, {0, 0, 1}};
    auto hits = Physics::RaycastAll(fromInside);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Crate");
    Physics::setQueriesHitBackfaces(true);
    hits = Physics::RaycastAll(fromInside);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 0.5f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.z, 1, 1e-4f);
    EXPECT_NEAR(Physics::RaycastAll(Ray{{0, 0, 5}, {1, 0, 0}})[0].point.x, 1, 1e-4f) << "box from inside";
}

} // namespace
} // namespace tobbin::testing
