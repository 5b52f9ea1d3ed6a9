#include "shared/animation/curve.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace Quendle::testing {
using namespace Tools;

namespace {

NodeData node(glm::vec3 position, glm::vec3 previous = {}, glm::vec3 next = {}) {
    return NodeData(NodeDataType::Hard, "", position, previous, next);
}
void expectNear(glm::vec3 a, glm::vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0, tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

class Curves : public SharedTest {};

TEST_F(Curves, EvaluatesByArcLengthAlongAStraightLine) {
    Curve c;
    // Segments of lengths 1 and 3, handles on the line at uneven distances (uneven parameter speed).
    c.path = {node({0, 0, 0}, {}, {0.8f, 0, 0}), node({1, 0, 0}, {-0.1f, 0, 0}, {0.2f, 0, 0}),
              node({4, 0, 0}, {-2.5f, 0, 0})};
    c.precision = 40;
    c.ComputePath();
    EXPECT_NEAR(c.PathLength(), 4, 1e-4f);
    EXPECT_EQ(c.preComputedPath.size(), 82u);
    EXPECT_NEAR(c.path[0].lengthInProgress, 0.25f, 1e-5f);
    for (float p : {0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.8f, 1.0f, 1.5f})
        expectNear(c.EvalLocal(p), {4 * std::min(p, 1.0f), 0, 0}, 2e-3f, "progress " + std::to_string(p));
}

TEST_F(Curves, AQuarterCircleHasItsKnownLengthAndMidpoint) {
    const float r = 2, k = 0.5523f * r; // the usual cubic approximation of a quarter circle
    Curve c;
    c.path = {node({r, 0, 0}, {}, {0, k, 0}), node({0, r, 0}, {k, 0, 0})};
    c.precision = 50;
    EXPECT_EQ(c.EvalLocal(0), glm::vec3(r, 0, 0)); // samples computed on demand
    EXPECT_NEAR(c.PathLength(), glm::half_pi<float>() * r, 2e-3f);
    expectNear(c.EvalLocal(0.5f), glm::vec3(std::sqrt(2.0f), std::sqrt(2.0f), 0), 5e-3f, "middle");
    for (float p : {0.2f, 0.7f})
        EXPECT_NEAR(glm::length(c.EvalLocal(p)), r, 2e-3f) << p;
    expectNear(c.EvalLocal(1), {0, r, 0}, 1e-6f, "end");

    // Back from world space through a turned and moved anchor.
    const glm::quat turn = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
    const glm::vec3 at(3, -1, 0);
    for (float p : {0.0f, 0.3f, 0.64f, 1.0f})
        EXPECT_NEAR(c.ClosestNodeOnCurve(at, turn, c.EvalWorld(at, turn, p)), p, 0.011f) << p;
}

TEST_F(Curves, TwoNodesGiveOneSegmentOfPrecisionPlusOneSamples) {
    Curve c;
    c.path = {node({0, 0, 0}), node({2, 1, 0})};
    c.ComputePath();
    ASSERT_EQ(c.preComputedPath.size(), 11u);
    EXPECT_EQ(c.path[0].preComputedPathStart, 0);
    EXPECT_EQ(c.preComputedPath.back().lengthInProgress, 0);
    EXPECT_EQ(c.EvalLocal(0), glm::vec3(0, 0, 0));
    expectNear(c.EvalLocal(1), {2, 1, 0}, 1e-6f, "end");

    // A node added after sampling is taken in at the next evaluation.
    c.path.push_back(node({2, 3, 0}));
    expectNear(c.EvalLocal(1), {2, 3, 0}, 1e-6f, "added node");
    EXPECT_EQ(c.preComputedPath.size(), 22u);
}

TEST_F(Curves, DegeneratePathsEvaluateToADefinedPointWithAWarning) {
    struct Case {
        const char* what;
        std::vector<NodeData> nodes;
        int precision;
        glm::vec3 atHalf;
    };
    const Case cases[] = {
        {"no node", {}, 10, {0, 0, 0}},
        {"one node", {node({1, 2, 3})}, 10, {1, 2, 3}},
        {"precision 0", {node({0, 0, 0}), node({2, 0, 0})}, 0, {1, 0, 0}},
        {"negative precision", {node({0, 0, 0}), node({2, 0, 0})}, -4, {1, 0, 0}},
        {"all nodes at one point", {node({5, 5, 0}), node({5, 5, 0}), node({5, 5, 0})}, 10, {5, 5, 0}},
        {"a zero-length segment inside",
         {node({0, 0, 0}), node({1, 0, 0}), node({1, 0, 0}), node({2, 0, 0})},
         10,
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        Curve curve;
        curve.path = c.nodes;
        curve.precision = c.precision;
        for (float p : {0.0f, 0.25f, 0.5f, 1.0f}) {
            const glm::vec3 v = curve.EvalLocal(p);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << p;
        }
        expectNear(curve.EvalLocal(0.5f), c.atHalf, 1e-5f, c.what);
        const float nearest = curve.ClosestNodeOnCurve(glm::vec3(0), glm::quat(1, 0, 0, 0), {9, 9, 9});
        EXPECT_TRUE(nearest >= 0 && nearest <= 1) << nearest;
        const bool degenerate = std::string(c.what) != "a zero-length segment inside";
        EXPECT_EQ(logs.count("Curve:"), degenerate ? 1 : 0);
    }
}

TEST_F(Curves, MovingAHandleSetsTheOtherByTheNodeType) {
    const glm::vec3 moved(1, 2, 0), other(0, 3, 0);
    struct Case {
        const char* what;
        glm::vec3 moved;
        NodeDataType type;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"hard", moved, NodeDataType::Hard, other},
        {"symmetry", moved, NodeDataType::Symmetry, {-1, -2, 0}},
        {"soft", moved, NodeDataType::Soft, 3.0f * glm::vec3(-1, -2, 0) / std::sqrt(5.0f)},
        {"soft, vanishing handle", {0.000001f, 0, 0}, NodeDataType::Soft, {0, 0, 0}},
        {"unknown type", moved, static_cast<NodeDataType>(7), {0, 0, 0}},
    };
    for (const Case& c : cases)
        expectNear(Curve::MovedControle_s(c.moved, other, c.type), c.expected, 1e-6f, c.what);

    Curve curve;
    curve.path = {NodeData(NodeDataType::Symmetry, "a", {0, 0, 0}, other, {}), node({1, 0, 0})};
    curve.MovedControle_Next(0, moved);
    EXPECT_EQ(curve.path[0].controle_p, glm::vec3(-1, -2, 0));
    curve.SwitchNodeType(0, NodeDataType::Soft);
    curve.MovedControle_Previous(0, {0, -4, 0});
    expectNear(curve.path[0].controle_n, glm::vec3(0, std::sqrt(5.0f), 0), 1e-5f, "soft keeps the length");
    curve.MoveNode(0, {0, 1, 0});
    EXPECT_EQ(curve.path[0].position, glm::vec3(0, 1, 0));
    EXPECT_EQ(curve.path[0].controle_p, glm::vec3(0, -4, 0)); // handles are relative
    curve.MoveNode(5, {});
    EXPECT_TRUE(logs.contains("Curve: no node 5"));
}

} // namespace
} // namespace Quendle::testing
