#pragma once
// Console output as usual, plus each benchmark's cost under its plain name (the function name and
// its arguments, without the repetition, timing and thread suffixes), so a program can print how
// its engine paths compare with their baselines run in the same process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // With cpuTimeUnlessRealTime, benchmarks that do all their work on their own threads (those not
    // marked UseRealTime) are costed by processor time, which other work on a shared machine does
    // not inflate.
    explicit RatioReporter(bool cpuTimeUnlessRealTime = false) : m_CpuTimeUnlessRealTime(cpuTimeUnlessRealTime) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || run.iterations == 0))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // With repetitions the median stands; without, the single run.
            if (median || m_Medians.count(name) == 0)
                m_Costs[name] = CostOf(run);
            if (median)
                m_Medians[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Nanoseconds per byte when the benchmark counts bytes (so paths that move different amounts
    // per iteration compare fairly), else time per iteration; 0 when the benchmark did not run.
    double Cost(const std::string& name) const
    {
        auto found = m_Costs.find(name);
        return found == m_Costs.end() ? 0.0 : found->second;
    }

    // Prints engine cost over baseline cost (below 1: the engine path is faster) with its goal.
    double PrintRatio(const std::string& engine, const std::string& baseline, const char* goal = "")
    {
        const double e = Cost(engine), b = Cost(baseline);
        if (e <= 0.0 || b <= 0.0)
            return 0.0;
        std::printf("ratio %s / %s: %.3f %s\n", engine.c_str(), baseline.c_str(), e / b, goal);
        return e / b;
    }

private:
    double CostOf(const Run& run) const
    {
        auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end() && bytes->second.value > 0.0)
            return 1e9 / bytes->second.value;
        if (m_CpuTimeUnlessRealTime && run.run_name.time_type.empty())
            return run.GetAdjustedCPUTime();
        return run.GetAdjustedRealTime();
    }

    bool m_CpuTimeUnlessRealTime;

    std::map<std::string, double> m_Costs;
    std::map<std::string, bool> m_Medians;
};

// An engine path's benchmark, its baseline's, and the goal printed beside their ratio.
struct BenchmarkRatio
{
    std::string engine;
    std::string baseline;
    const char* goal = "";
};

// The part of a benchmark program's main between its set-up and its clean-up: runs the benchmarks
// the command line selects and prints each ratio. False, having run nothing, when the command line
// holds an option the library does not know.
inline bool RunBenchmarksAndPrintRatios(int& argc, char** argv, const std::vector<BenchmarkRatio>& ratios,
                                        bool cpuTimeUnlessRealTime = false)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    RatioReporter reporter(cpuTimeUnlessRealTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const BenchmarkRatio& ratio : ratios)
        reporter.PrintRatio(ratio.engine, ratio.baseline, ratio.goal);
    benchmark::Shutdown();
    return true;
}
