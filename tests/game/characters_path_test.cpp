/*
 * Checks how a Path_1 moves its object along a chain of cubic Bezier segments, and how a
 * Path_1Drawable turns such a path into line points. The motion tests load one object, replace its
 * points and speed, and call step with a fixed time, so results can be worked out by hand.
 * Progress is currentPercent: its whole part is the segment, its fraction the t within it. A step
 * places the object first and advances afterwards, so the position lags the progress by one step.
 * The drawing tests run engine frames instead and then read the points.
 */
#include "engine/core/game_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "game/characters/path_1.hpp"
#include "game/characters/path_1_drawable.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::Path_1;
using V = glm::vec3;

// A straight run of 4 units along x whose control points sit at thirds, so t grows with distance.
const std::vector<V> kStraight = {{0, 0, 0}, {4.0f / 3, 0, 0}, {8.0f / 3, 0, 0}, {4, 0, 0}};

class Paths : public tobbin::testing::EngineTest {
public:
    // Points and speed are set after the frame that runs Start, so they replace whatever the
    // component was loaded with. Neighbouring segments share an end point: n segments take 3n + 1
    // points, four for one and seven for two.
    Path_1& path(std::vector<V> points, float v = 2) {
        loadJson({{"objects", {{{"name", "Mover"}, {"components", {{{"type", "Path_1"}}}}}}}});
        auto* p = GameObject::find("Mover")->getComponent<Path_1>();
        frames(1); // Start
        p->points = std::move(points);
        p->v = v;
        return *p;
    }
    static V at(Path_1& p) { return p.gameObject().transform().localPosition(); }
    static float angle(Path_1& p) { return p.gameObject().transform().localEulerAngles().z; }
    static void steps(Path_1& p, int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            p.step(dt);
    }
};

TEST_F(Paths, StraightSegmentTakesChordOverSpeedAndStopsAtItsEnd) {
    Path_1& p = path(kStraight);
    // One step adds speed * dt / chord = 2 * 0.1 / 4 = 0.05. Six steps make 0.3, but the sixth
    // placed the object at 0.25, where x = 4t = 1.
    steps(p, 6); // placed at 0.5 s before the sixth step advanced
    EXPECT_NEAR(at(p).x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.currentPercent, 0.3f, 1e-4f);
    steps(p, 14); // 2 s in all
    EXPECT_NEAR(p.currentPercent, 1.0f, 1e-4f);
    steps(p, 5);
    EXPECT_FLOAT_EQ(p.currentPercent, 1.0f) << "without loop the object stays at the end";
    const V stay = at(p);
    steps(p, 5);
    EXPECT_EQ(at(p), stay);

    p.RestartFollowPath();
    // Three steps from the start place the object at t = 0, 0.05 and 0.1, hence x = 0.4.
    steps(p, 3);
    EXPECT_NEAR(at(p).x, 0.4f, 1e-4f) << "restarting at the end moves it again from the start";
}

TEST_F(Paths, CurvedSegmentFollowsTheBezierPointAndTurnsAlongTheMotion) {
    const std::vector<V> pts = {{0, 0, 0}, {0, 2, 0}, {2, 4, 0}, {4, 4, 0}};
    for (float v : {1.0f, -1.0f}) {
        SCOPED_TRACE(v);
        Path_1& p = path(pts, v);
        p.currentPercent = 0.5f;
        const V before = Path_1::CalculateBezierPoint(0.5f, pts[0], pts[1], pts[2], pts[3]);
        p.step(0.1f);
        EXPECT_NEAR(glm::distance(at(p), before), 0, 1e-5f);
        // Progress is measured against the chord, not the length of the curve: the chord is
        // sqrt(32), about 5.66, so a step is about 0.0177 in the direction of the speed.
        const float expectedStep = std::abs(v) * 0.1f / glm::distance(pts[0], pts[3]);
        EXPECT_NEAR(p.currentPercent, 0.5f + std::copysign(expectedStep, v), 1e-5f);
        p.step(0.1f);
        // The displacement is flipped for a negative speed, so both rounds expect the angle that
        // points towards increasing t. For v = 1 that is about 44.3 degrees; the tangent at the
        // new point, about 43.6, would miss the tolerance.
        const V d = (at(p) - before) * (v > 0 ? 1.0f : -1.0f);
        EXPECT_NEAR(angle(p), glm::degrees(std::atan2(d.y, d.x)), 0.05f) << "x axis along the motion";
        p.gameObject().transform().setLocalEulerAngles({0, 0, 0});
        p.rotationAuto = false;
        p.step(0.1f);
        EXPECT_FLOAT_EQ(angle(p), 0) << "without rotationAuto the rotation is left alone";
        engine.reset();
        start();
    }
}

TEST_F(Paths, LoopingJumpsToTheOtherEndByTheSignOfTheSpeed) {
    struct Case {
        float v, from, expected;
    };
    // Two segments: a speed that passes an end this frame is wrapped on the next.
    std::vector<V> two = kStraight;
    // The second segment starts at the first one's last point and also has a chord of 4, so
    // progress runs from 0 to 2 at an even rate.
    two.insert(two.end(), {{16.0f / 3, 0, 0}, {20.0f / 3, 0, 0}, {8, 0, 0}});
    // A step is 2 * 0.2 / 4 = 0.1, so 1.95 goes to 2.05 and 0.05 to -0.05. The following step
    // jumps to 0 or to 1.99 and drops the overshoot. The backward jump lands just short of 2,
    // because a whole part of 2 would mean a third segment.
    for (const Case c : {Case{2, 1.95f, 0}, Case{-2, 0.05f, 2 - 0.01f}}) {
        SCOPED_TRACE(c.v);
        Path_1& p = path(two, c.v);
        p.loop = true;
        p.currentPercent = c.from;
        p.step(0.2f); // passes the end
        p.step(0.2f);
        EXPECT_NEAR(p.currentPercent, c.expected, 1e-5f);
        p.step(0.2f);
        EXPECT_GE(p.currentPercent, 0);
        EXPECT_LT(p.currentPercent, 2);
        engine.reset();
        start();
    }
}

TEST_F(Paths, PositiveSpeedRuleSlowsToAStopAndStays) {
    Path_1& p = path(kStraight, 1);
    // Without this rule the deceleration would turn the speed negative after one second, and the
    // object would travel back during the other two.
    p.vPositive = true;
    p.a = -1;
    steps(p, 30);
    EXPECT_EQ(p.v, 0);
    const V stop = at(p);
    // In steps of 0.1 s the distance adds up to 0.45 or 0.55, depending on whether the speed
    // changes before or after the move; the bounds admit both.
    EXPECT_GT(stop.x, 0.4f);
    EXPECT_LT(stop.x, 0.6f); // about half a unit: 1 s at a mean 0.5 units per second
    steps(p, 10);
    EXPECT_EQ(at(p), stop);
    EXPECT_EQ(p.v, 0);
}

TEST_F(Paths, DegeneratePathsStayDefined) {
    struct Case {
        const char* name;
        std::vector<V> points;
        float v;
        const char* warning; // nullptr: none
    };
    // A zero-chord loop segment, then a zero-length one, then a tiny one before a long straight one.
    const std::vector<V> odd = {{0, 0, 0},     {1, 1, 0},     {-1, 1, 0}, {0, 0, 0},      {0, 0, 0},
                                {0, 0, 0},     {0, 0, 0},     {0, 0, 0},  {0.001f, 0, 0}, {0.001f, 0, 0},
                                {1.34f, 0, 0}, {2.67f, 0, 0}, {4, 0, 0}};
    // The thirteen odd points form four segments with chords 0, 0, 0.001 and 3.999. A zero chord
    // cannot serve as a divisor, and the huge speed covers the looping path many times over in a
    // single step.
    const std::vector<Case> cases = {
        {"no points", {}, 2, "at least four points"},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, "at least four points"},
        {"odd segments", odd, 2, nullptr},
        {"huge speed", kStraight, 1e30f, nullptr},
        {"speed not a number", kStraight, NAN, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path_1& p = path(c.points, c.v);
        p.loop = true;
        for (int i = 0; i < 40; ++i) {
            p.step(1.0f / 60);
            const V pos = at(p);
            ASSERT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(p.currentPercent));
            // A Bezier point stays within the convex hull of its control points, which here reach
            // x = 4 and y = 1; the extra 0.01 allows for rounding.
            ASSERT_LE(std::abs(pos.x), 4.01f) << "never flung off the path's hull";
            ASSERT_LE(std::abs(pos.y), 1.01f);
        }
        if (c.warning) {
            EXPECT_EQ(logs.count(c.warning), 1) << "warned once";
        }
        engine.reset();
        start();
        // Two cases expect the same text, so a message left over from the first would make the
        // second count 2.
        logs.clear();
    }
}

TEST_F(Paths, AStepPastAShortSegmentCarriesItsRestIntoTheNext) {
    std::vector<V> pts = {{0, 0, 0}, {0.001f, 0, 0}, {0.002f, 0, 0}, {0.003f, 0, 0}};
    pts.insert(pts.end(), {{1.336f, 0, 0}, {2.669f, 0, 0}, {4.003f, 0, 0}});
    Path_1& p = path(pts, 1);
    // A step covers 0.1 units, 33 times the first chord of 0.003. The remaining 0.097 has to be
    // divided by the next chord, 4, which gives a progress of about 1.024. Stopping at the joint
    // would leave x at 0.003.
    steps(p, 2);
    EXPECT_NEAR(at(p).x, 0.1f, 1e-3f) << "0.1 s at 1 unit per second, whatever the segments";
}

// A string of two segments from a stake to a kite, four line points per segment.
class DrawnPaths : public tobbin::testing::EngineTest {
public:
    // Both path ends are overwritten while the frame runs. The authored end points still matter
    // through their handles: the start handle is offset by (0, 1), the end handle by (1, 1).
    Tobbinvale::Path_1Drawable& string(bool followKite = true) {
        nlohmann::json drawable = {{"type", "Path_1Drawable"}, {"subdiv", 4}, {"thickness", 0.05}};
        drawable["anchor1"] = "stake";
        if (followKite)
            drawable["objectToFollow"] = "kite";
        const nlohmann::json points = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 0},
                                       {3, 2, 0}, {3, 3, 0}, {4, 4, 0}};
        loadJson({{"objects",
                   {cameraNode(),
                    {{"name", "Stake"}, {"id", "stake"}, {"position", {1, 0, 0}}},
                    {{"name", "Kite"}, {"id", "kite"}, {"position", {5, 2, 0}}},
                    {{"name", "String"},
                     {"components",
                      {{{"type", "Path_1"}, {"points", points}}, {{"type", "LineRenderer"}}, drawable}}}}}});
        frames(1);
        return *GameObject::find("String")->getComponent<Tobbinvale::Path_1Drawable>();
    }
    static std::vector<V>& line(Tobbinvale::Path_1Drawable& d) { return d.line->positions; }
};

TEST_F(DrawnPaths, TheLineRunsFromTheAnchorToTheFollowedThingSegmentAfterSegment) {
    auto& d = string();
    ASSERT_EQ(line(d).size(), 8u);
    EXPECT_FLOAT_EQ(d.line->startWidth, 0.05f);
    EXPECT_FLOAT_EQ(d.line->endWidth, 0.05f);
    // This is a reference to the live points, so the checks after the kite and stake have moved
    // see the updated path.
    const auto& p = d.path->points;
    EXPECT_EQ(line(d)[0], V(1, 0, 0)) << "starts at the stake";
    EXPECT_EQ(p[1] - p[0], V(0, 1, 0)) << "the start handle keeps its offset";
    EXPECT_EQ(p[6], V(5, 2, 0)) << "ends at the kite";
    EXPECT_EQ(line(d)[4], p[3]) << "the second segment's points follow the first's";
    // Sample i of a segment lies at t = i / 4, so index 2 is the middle of the first segment and
    // index 4 opens the second.
    EXPECT_EQ(line(d)[2], Path_1::CalculateBezierPoint(0.5f, p[0], p[1], p[2], p[3]));
    // The end handle keeps its length (|(4,4) - (3,3)|) and lies on the way from the stake to the kite, so
    // the string reaches the kite from the stake's side rather than hooking round it.
    EXPECT_NEAR(glm::length(p[6] - p[5]), std::sqrt(2.0f), 1e-4f);
    // A dot product of 1 between unit vectors means the same direction. Here p[5] comes out near
    // (3.74, 1.37), between stake and kite.
    EXPECT_NEAR(glm::dot(glm::normalize(p[6] - p[5]), glm::normalize(p[6] - p[0])), 1.0f, 1e-5f);
    for (const V& q : line(d))
        EXPECT_LE(q.x, 5.0f);

    // The kite also moves in depth: the path end takes z = 7, while the drawn line is flattened.
    GameObject::find("Kite")->transform().setPosition({-3, 1, 7});
    GameObject::find("Stake")->transform().setPosition({2, 0, 0});
    frames(1);
    EXPECT_EQ(p[6], V(-3, 1, 7));
    EXPECT_EQ(p[1] - p[0], V(0, 1, 0));
    EXPECT_NEAR(glm::length(p[6] - p[5]), std::sqrt(2.0f), 1e-4f) << "the length survives every frame";
    EXPECT_EQ(line(d)[0], V(2, 0, 0));
    for (const V& q : line(d))
        EXPECT_EQ(q.z, 0) << "the line is drawn at z 0";
}

TEST_F(DrawnPaths, WithoutAThingToFollowTheEndGoesUnderTheMouse) {
    auto& d = string(false);
    play({{1, {{"mouse", 0}, {"phase", "began"}, {"x", 840}, {"y", 560}}}});
    frames(2);
    EXPECT_NEAR(d.path->points[6].x, 2, 1e-4f);
    EXPECT_NEAR(d.path->points[6].y, 2, 1e-4f);
    EXPECT_EQ(d.path->points[6].z, 0);
}

TEST_F(DrawnPaths, APathTooShortToDrawIsReportedOnce) {
    loadJson({{"objects",
               {{{"name", "String"},
                 {"components",
                  {{{"type", "Path_1"}, {"points", {{0, 0, 0}, {1, 0, 0}}}},
                   {{"type", "LineRenderer"}},
                   {{"type", "Path_1Drawable"}}}}}}}});
    frames(5);
    // The whole sentence is matched because Path_1 has a warning of its own that also says "at
    // least four points".
    EXPECT_EQ(logs.count("Path_1Drawable needs a Path_1 of at least four points"), 1);
    EXPECT_TRUE(GameObject::find("String")->getComponent<tobbin::LineRenderer>()->positions.empty());
}

} // namespace
} // namespace Quendle::testing
