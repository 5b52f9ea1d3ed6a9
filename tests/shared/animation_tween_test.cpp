#include "engine/core/time.hpp"
#include "shared/animation/tween.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <cmath>

namespace Quendle::testing {
using Utils::Tween;

class TweenHost : public tobbin::Component {
    TOBBIN_TYPE(TweenHost, tobbin::Component)
};
TOBBIN_REGISTER(TweenHost) {}

namespace {

TEST(TweenCurves, MatchTheirFormulasAndClampProgress) {
    const glm::vec3 q3 = Tween::Bezier_Quadratic(glm::vec3(0), glm::vec3(8, 0, 2), glm::vec3(0, 8, 0),
                                                 glm::vec3(8, 8, 0), 0.5f);
    const glm::vec2 q2 =
        Tween::Bezier_Quadratic(glm::vec2(0), glm::vec2(8, 0), glm::vec2(0, 8), glm::vec2(8, 8), 2);
    struct Case {
        const char* what;
        float value, expected;
    };
    const Case cases[] = {
        {"EasyOut below 0", Tween::EasyOut(-0.5f), 0},
        {"EasyOut 0.25", Tween::EasyOut(0.25f), 0.1f},
        {"EasyOut 0.5", Tween::EasyOut(0.5f), 0.5f},
        {"EasyOut 0.75", Tween::EasyOut(0.75f), 0.9f},
        {"EasyOut above 1", Tween::EasyOut(1.5f), 1},
        {"EasyOut 2..4", Tween::EasyOut(2, 4, 0.25f), 2.2f},
        {"Linear", Tween::Bezier_Linear(2, 6, 0.25f), 3},
        {"Linear above 1", Tween::Bezier_Linear(2, 6, 3), 6},
        {"Linear unit", Tween::Bezier_Linear(-1), 0},
        {"Cubic bump middle", Tween::Bezier_Cubic(0.5f), 1},
        {"Cubic bump 0.25", Tween::Bezier_Cubic(0.25f), 0.75f},
        {"Cubic bump end", Tween::Bezier_Cubic(1), 0},
        {"Cubic one control", Tween::Bezier_Cubic(0, 4, 8, 0.5f), 5},
        {"Cubic one control below 0", Tween::Bezier_Cubic(1, 4, 8, -2), 1},
        {"Quadratic wave 0", Tween::Bezier_Quadratic(0), 0},
        {"Quadratic wave 0.25", Tween::Bezier_Quadratic(0.25f), 0.28125f},
        {"Quadratic wave 0.5", Tween::Bezier_Quadratic(0.5f), 0},
        {"Quadratic wave 1", Tween::Bezier_Quadratic(1), 0},
        {"Quadratic two controls", Tween::Bezier_Quadratic(2, 2, 0.5f), 1.625f},
        {"Quadratic full", Tween::Bezier_Quadratic(1, 9, 1, 1, 0.5f), 2},
        {"Quadratic 3D x", q3.x, 4},
        {"Quadratic 3D y", q3.y, 6},
        {"Quadratic 3D z", q3.z, 0.25f},
        {"Quadratic 2D clamped", q2.x + q2.y, 8},
        {"InQuad 0 is 1/control", Tween::InQuad(0, 0.5f), 2},
        {"InQuad below 0", Tween::InQuad(-1, 0.5f), 2},
        {"InQuad 0.5", Tween::InQuad(0.5f, 0.5f), 1},
        {"InQuad 1", Tween::InQuad(1, 0.5f), 0},
        {"OutQuad 0.5", Tween::OutQuad(0.5f, 0.5f), 0},
        {"OutQuad 1", Tween::OutQuad(1, 0.5f), 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-5f) << c.what;
    for (float t : {0.1f, 0.3f, 0.45f})
        EXPECT_NEAR(Tween::EasyOut(1 - t), 1 - Tween::EasyOut(t), 1e-6f) << t;
}

class TweenRoutines : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        host = tobbin::GameObject::create("Host")->addComponent<TweenHost>();
        frames(1); // a frame's time to start with (1/60 s)
    }
    struct Run {
        std::vector<float> values;
        std::vector<std::uint64_t> frames;
        std::uint64_t endFrame = 0;
    };
    // Starts the routine and steps frames until it ends.
    Run run(const std::function<tobbin::Routine(Tween::OnGoing, Tween::OnEnd)>& make, bool withEnd = true) {
        Run r;
        auto now = [] { return tobbin::Time::get().frameCount; };
        Tween::OnEnd end;
        if (withEnd)
            end = [&r, now] { r.endFrame = now(); };
        host->StartRoutine(make(
            [&r, now](float v) {
                r.values.push_back(v);
                r.frames.push_back(now());
            },
            end));
        const std::uint64_t start = now();
        for (int i = 0; i < 100 && host->routineCount() > 0; ++i)
            frames(1);
        if (withEnd) {
            EXPECT_EQ(r.endFrame, start + r.values.size()) << "ends on the frame after its last report";
        }
        for (std::size_t i = 0; i < r.frames.size(); ++i)
            EXPECT_EQ(r.frames[i], start + i) << "one report per frame";
        return r;
    }
    TweenHost* host = nullptr;
};

TEST_F(TweenRoutines, ReportOncePerFrameAndEndOnTheFrameAfter) {
    using R = tobbin::Routine;
    using G = Tween::OnGoing;
    using E = Tween::OnEnd;
    struct Case {
        const char* what;
        std::function<R(G, E)> make;
        std::size_t reports;
        float first, last;
    };
    const float step = (1.0f / 60) / 0.11f; // one frame's progress over 0.11 s
    const Case cases[] = {
        {"EasyOut shorter than a frame", [](G g, E e) { return Tween::EasyOut(0.01f, g, e); }, 1, 1, 1},
        {"EasyOut", [](G g, E e) { return Tween::EasyOut(0.11f, g, e); }, 7, Tween::EasyOut(step), 1},
        {"EasyOut 2..4", [](G g, E e) { return Tween::EasyOut(2, 4, 0.11f, g, e); }, 7,
         Tween::EasyOut(2, 4, step), 4},
        {"EasyIn", [](G g, E e) { return Tween::EasyIn(0.11f, g, e); }, 7, Tween::EasyOut(1 - step), 0},
        {"EasyIn 2..4", [](G g, E e) { return Tween::EasyIn(2, 4, 0.11f, g, e); }, 7,
         Tween::EasyOut(2, 4, 1 - step), 2},
        {"Linear", [](G g, E e) { return Tween::Bezier_Linear(0.055f, g, e); }, 4, 0,
         3 * (1.0f / 60) / 0.055f},
        {"Linear 2..6", [](G g, E e) { return Tween::Bezier_Linear(2, 6, 0.055f, g, e); }, 4, 2,
         Tween::Bezier_Linear(2, 6, 3 * (1.0f / 60) / 0.055f)},
        {"Cubic shorter than a frame", [](G g, E e) { return Tween::Bezier_Cubic(0.01f, g, e); }, 1, 0, 0},
        {"Cubic one control", [](G g, E e) { return Tween::Bezier_Cubic(1, 3, 5, 0.01f, g, e); }, 1, 1, 1},
        {"Quadratic", [](G g, E e) { return Tween::Bezier_Quadratic(0.055f, g, e); }, 4, 0,
         Tween::Bezier_Quadratic(3 * (1.0f / 60) / 0.055f)},
        {"Quadratic two controls", [](G g, E e) { return Tween::Bezier_Quadratic(1, 2, 0, 0, 0.01f, g, e); },
         1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run r = run(c.make);
        ASSERT_EQ(r.values.size(), c.reports);
        EXPECT_NEAR(r.values.front(), c.first, 1e-5f);
        EXPECT_NEAR(r.values.back(), c.last, 1e-5f);
    }
    // No end callback is fine.
    EXPECT_EQ(run([](G g, E) { return Tween::EasyOut(0.05f, g); }, false).values.back(), 1);
}

TEST_F(TweenRoutines, AZeroDurationWhilePausedReportsTheFinalValueOnce) {
    tobbin::Time::get().timeScale = 0;
    frames(1);
    ASSERT_EQ(tobbin::Time::get().deltaTime, 0);
    using G = Tween::OnGoing;
    using E = Tween::OnEnd;
    const std::pair<std::function<tobbin::Routine(G, E)>, float> cases[] = {
        {[](G g, E e) { return Tween::EasyOut(0, g, e); }, 1},
        {[](G g, E e) { return Tween::EasyIn(3, 5, 0, g, e); }, 3},
        {[](G g, E e) { return Tween::Bezier_Linear(-1, g, e); }, 0},
    };
    for (const auto& [make, final] : cases) {
        Run r = run(make);
        ASSERT_EQ(r.values.size(), 1u);
        EXPECT_EQ(r.values[0], final);
    }
}

TEST_F(TweenRoutines, WithoutAProgressCallbackTheRoutineEndsWithAnError) {
    host->StartRoutine(Tween::EasyOut(1, nullptr));
    EXPECT_EQ(host->routineCount(), 0);
    EXPECT_TRUE(logs.contains("without an eventOnGoing callback"));
}

} // namespace
} // namespace Quendle::testing
