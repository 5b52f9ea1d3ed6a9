// Evaluating a 20-node curve by normalised progress, against a plain linear search over the same
// pre-sampled polyline, in the same run.

#include "shared/animation/curve.hpp"

#include "bench/support/ratio.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

namespace {

using Quendle::Tools::Curve;
using Quendle::Tools::NodeData;
using Quendle::Tools::NodeDataType;

// A winding path of 20 nodes with soft handles.
Curve windingPath() {
    Curve c;
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i) * 1.5f, y = std::sin(static_cast<float>(i)) * 2.0f;
        const glm::vec3 handle(0.5f, std::cos(static_cast<float>(i)) * 0.6f, 0.0f);
        c.path.emplace_back(NodeDataType::Soft, std::string("n").append(std::to_string(i)),
                            glm::vec3(x, y, 0.0f), -handle, handle);
    }
    c.ComputePath();
    return c;
}

// Progress values spread over the path in a fixed, scattered order.
std::vector<float> progresses() {
    std::vector<float> out;
    for (int i = 0; i < 1000; ++i)
        out.push_back(static_cast<float>((i * 617) % 1000) / 999.0f);
    return out;
}

void BM_CurveEval(benchmark::State& state) {
    Curve c = windingPath();
    const auto ps = progresses();
    for (auto _ : state)
        for (float p : ps)
            benchmark::DoNotOptimize(c.EvalLocal(p));
}

void BM_LinearSearch(benchmark::State& state) {
    const Curve c = windingPath();
    std::vector<glm::vec3> points;
    std::vector<float> step; // length of the step to the next point
    for (const auto& s : c.preComputedPath)
        points.push_back(s.position);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        step.push_back(glm::distance(points[i], points[i + 1]));
    float total = 0;
    for (float s : step)
        total += s;
    const auto ps = progresses();
    for (auto _ : state)
        for (float p : ps) {
            const float target = p * total;
            float walked = 0;
            std::size_t i = 0;
            while (i + 1 < step.size() && walked + step[i] < target) {
                walked += step[i];
                ++i;
            }
            const float t = step[i] > 0 ? std::clamp((target - walked) / step[i], 0.0f, 1.0f) : 0.0f;
            benchmark::DoNotOptimize(glm::mix(points[i], points[i + 1], t));
        }
}

BENCHMARK(BM_CurveEval);
BENCHMARK(BM_LinearSearch);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_CurveEval", "BM_LinearSearch");
}
