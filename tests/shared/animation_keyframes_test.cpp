#include "engine/render/render_system.hpp"
#include "shared/animation/animation_curve_v3.hpp"
#include "shared/animation/path_viewer.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
using tobbin::Keyframe;
using tobbin::KeyframeCurve;
using Tools::Property::AnimationCurveV3;

namespace {

struct NoRefs : tobbin::LoadContext {
    tobbin::Object* resolve(const nlohmann::json&,
                            const std::function<tobbin::Object*(tobbin::GameObject&)>&) override {
        return nullptr;
    }
};

TEST(KeyframeCurves, InterpolateByHermiteBetweenKeysAndHoldOutside) {
    const KeyframeCurve flat({{0, 0}, {1, 1}});
    const KeyframeCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
    const KeyframeCurve kick({{0, 0, 0, 2}, {1, 1, 0, 0}});
    const KeyframeCurve wide({{2, 4, 1, 1}, {0, 0}}); // given out of order
    struct Case {
        const char* what;
        const KeyframeCurve& curve;
        float time, expected;
    };
    const Case cases[] = {
        {"flat tangents, a quarter in", flat, 0.25f, 0.15625f},
        {"flat tangents, middle", flat, 0.5f, 0.5f},
        {"before the first key", flat, -1, 0},
        {"after the last key", flat, 3, 1},
        {"tangents of the line", line, 0.3f, 0.3f},
        {"out tangent 2", kick, 0.5f, 0.75f},
        {"keys two apart", wide, 1, 1.75f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-6f) << c.what;
    EXPECT_EQ(KeyframeCurve().evaluate(0.5f), 0);
    KeyframeCurve added;
    added.addKey({1, 3});
    added.addKey({0, 1});
    EXPECT_EQ(added.keys().front().value, 1);
}

TEST(KeyframeCurves, AThreeAxisCurveStartsAsTheUnitRampAndLoadsFromData) {
    AnimationCurveV3 fresh;
    EXPECT_EQ(fresh.Evaluate(0), glm::vec3(0));
    EXPECT_EQ(fresh.Evaluate(1), glm::vec3(1));
    EXPECT_NEAR(fresh.Evaluate(0.25f).y, 0.15625f, 1e-6f);
    EXPECT_EQ(fresh.LastPosition(), glm::vec3(1));

    tobbin::log::Capture logs;
    NoRefs ctx;
    AnimationCurveV3 loaded;
    tobbin::Codec<AnimationCurveV3>::load(
        loaded, nlohmann::json::parse(R"({"_curves": [[[0, 0], [2, 4, 1, 1]], [[0, 5], [1, "a"]], []]})"),
        ctx);
    EXPECT_TRUE(logs.contains("a key must be"));
    EXPECT_NEAR(loaded.Evaluate(1).x, 1.75f, 1e-6f);
    EXPECT_EQ(loaded.Evaluate(1).y, 5);
    EXPECT_EQ(loaded.LastPosition(), glm::vec3(4, 5, 0)); // an axis without keys reads 0
    EXPECT_EQ(tobbin::Codec<AnimationCurveV3>::save(loaded)["_curves"][0][1], nlohmann::json({2, 4, 1, 1}));

    AnimationCurveV3 kept;
    tobbin::Codec<AnimationCurveV3>::load(kept, nlohmann::json::parse(R"({"_curves": [[], []]})"), ctx);
    EXPECT_TRUE(logs.contains("expected {\"_curves\""));
    EXPECT_EQ(kept.Evaluate(1), glm::vec3(1));
}

class SavedPaths : public SharedTest {};

TEST_F(SavedPaths, AViewerDrawsItsSavedPathThroughTheDeveloperLines) {
    startIn("shared_state");
    loadJson({{"objects",
               {{{"name", "Viewer"},
                 {"position", {10, 0, 0}},
                 {"components",
                  {{{"type", "PathViewer"},
                    {"path", {{"asset", "Paths/Sample"}}},
                    {"alwaysVisible", true},
                    {"showPreComputedPath", true}}}}}}}});
    auto* viewer = tobbin::GameObject::find("Viewer")->getComponent<Tools::PathViewer>();
    ASSERT_NE(viewer->path.get(), nullptr);
    Tools::Curve& curve = viewer->path->path;
    EXPECT_EQ(curve.precision, 4);
    EXPECT_TRUE(curve.preComputedPath.empty());
    viewer->ComputePath();
    ASSERT_EQ(curve.preComputedPath.size(), 10u); // two segments of five samples
    EXPECT_NEAR(curve.PathLength(), 3, 1e-4f);
    frames(1);
    // The polyline, two handle lines per node and a cross per sample.
    EXPECT_EQ(tobbin::RenderSystem::instance()->debugLineCount(), 9u + 6u + 20u);
}

} // namespace
} // namespace Quendle::testing
