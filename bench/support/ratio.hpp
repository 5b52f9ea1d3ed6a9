#pragma once
// Runs the registered benchmarks and prints, as the last line, "ratio: X" = time of one benchmark over
// another measured in the same run (the machines are noisy, so only ratios are compared).

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace tobbin::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text (no colour escapes), so that scripts read the table and the closing line as they are.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

// numerator/denominator are benchmark names as printed (e.g. "BM_Engine").
inline int runWithRatio(int argc, char** argv, const std::string& numerator, const std::string& denominator) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto n = reporter.perIteration.find(numerator), d = reporter.perIteration.find(denominator);
    if (n == reporter.perIteration.end() || d == reporter.perIteration.end() || d->second <= 0) {
        std::printf("ratio: unavailable (%s / %s not both run)\n", numerator.c_str(), denominator.c_str());
        return 1;
    }
    std::printf("ratio: %.3f\n", n->second / d->second);
    return 0;
}

} // namespace tobbin::bench
