#pragma once
// Console output as usual, plus each benchmark's cost under its plain name (the function name and
// its arguments, without the repetition, timing and thread suffixes), so a program can print how
// its engine paths compare with their baselines run in the same process, and whether each ratio
// meets its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// An engine path's benchmark, its baseline's, and the target their ratio (engine cost over
// baseline cost: below 1 the engine path is faster) is held to.
struct BenchmarkRatio
{
    BenchmarkRatio(std::string engineName, std::string baselineName, double target, std::string meaning = "")
        : engine(std::move(engineName)), baseline(std::move(baselineName)), atMost(target), about(std::move(meaning))
    {
    }

    std::string engine;
    std::string baseline;
    double atMost;
    // What the figure means, printed beside it.
    std::string about;
};

// A figure printed for the record, held to no target.
struct BenchmarkRecord
{
    BenchmarkRecord(std::string engineName, std::string baselineName, std::string meaning = "")
        : engine(std::move(engineName)), baseline(std::move(baselineName)), about(std::move(meaning))
    {
    }

    std::string engine;
    std::string baseline;
    std::string about;
};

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
            if (run.error_occurred || (!median && (run.run_type != Run::RT_Iteration || run.iterations == 0)))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            Costs& costs = m_Costs[name];
            // With repetitions the median stands; without, the single run.
            if (median)
            {
                costs = CostsOf(run);
                costs.runs = int(run.repetitions);
                costs.median = true;
            }
            else if (!costs.median)
            {
                costs = CostsOf(run);
                costs.runs = 1;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Nanoseconds per byte when the benchmark counts bytes (so paths that move different amounts
    // per iteration compare fairly), else time per iteration; 0 when the benchmark did not run.
    double Cost(const std::string& name) const
    {
        auto found = m_Costs.find(name);
        return found == m_Costs.end() ? 0.0 : found->second.cost;
    }

    // Seconds of the measuring thread's processor time per iteration, whatever the cost is taken
    // by; 0 when the benchmark did not run.
    double ProcessorCost(const std::string& name) const
    {
        auto found = m_Costs.find(name);
        return found == m_Costs.end() ? 0.0 : found->second.processorCost;
    }

    // Prints the ratio with its target, marked "MISSED" when the figure (the median when the
    // benchmarks ran repeatedly) is above it. False when the target was missed.
    bool PrintRatio(const BenchmarkRatio& ratio)
    {
        const Costs* engine = Find(ratio.engine);
        const Costs* baseline = Find(ratio.baseline);
        if (engine == nullptr || baseline == nullptr)
            return true;
        const double figure = engine->cost / baseline->cost;
        const bool met = figure <= ratio.atMost;
        std::printf("%-6s ratio %s / %s: %.3f (target %.3g or less; %s)%s%s\n", met ? "met" : "MISSED",
                    ratio.engine.c_str(), ratio.baseline.c_str(), figure, ratio.atMost,
                    Measured(*engine, *baseline).c_str(), ratio.about.empty() ? "" : " ", ratio.about.c_str());
        return met;
    }

    void PrintRecord(const BenchmarkRecord& record)
    {
        const Costs* engine = Find(record.engine);
        const Costs* baseline = Find(record.baseline);
        if (engine == nullptr || baseline == nullptr)
            return;
        std::printf("record ratio %s / %s: %.3f (no target; %s)%s%s\n", record.engine.c_str(), record.baseline.c_str(),
                    engine->cost / baseline->cost, Measured(*engine, *baseline).c_str(),
                    record.about.empty() ? "" : " ", record.about.c_str());
    }

private:
    struct Costs
    {
        double cost = 0.0;
        // The same per wall-clock time, when `cost` counts one thread's processor time.
        double wallCost = 0.0;
        double processorCost = 0.0;
        bool mainThreadTime = false;
        bool perByte = false;
        bool median = false;
        int runs = 0;
    };

    const Costs* Find(const std::string& name) const
    {
        auto found = m_Costs.find(name);
        return found == m_Costs.end() || found->second.cost <= 0.0 ? nullptr : &found->second;
    }

    // How the figure was taken: over how many runs, and, where it does not come from wall-clock
    // time alone, on what, with the wall-clock figure beside it.
    static std::string Measured(const Costs& engine, const Costs& baseline)
    {
        const int runs = engine.runs < baseline.runs ? engine.runs : baseline.runs;
        std::string measured = runs > 1 ? "median of " + std::to_string(runs) + " runs" : "one run";
        if (engine.perByte)
            measured += "; time per byte";
        if (engine.mainThreadTime || baseline.mainThreadTime)
        {
            char wall[96];
            std::snprintf(wall, sizeof(wall), "; main thread's processor time, wall clock %.3f",
                          engine.wallCost / baseline.wallCost);
            measured += wall;
        }
        return measured;
    }

    Costs CostsOf(const Run& run) const
    {
        Costs costs;
        const bool realTime = run.run_name.time_type.find("real_time") != std::string::npos;
        const bool processTime = run.run_name.time_type.find("process_time") != std::string::npos;
        // Google Benchmark measures rates against wall-clock time only for UseRealTime benchmarks.
        const bool cpu = !realTime && (m_CpuTimeUnlessRealTime || run.counters.count("bytes_per_second") != 0);
        // Seconds, whatever unit each benchmark displays.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        const double real = run.GetAdjustedRealTime() / unit, processor = run.GetAdjustedCPUTime() / unit;
        costs.cost = cpu ? processor : real;
        costs.wallCost = real;
        costs.processorCost = processor;
        costs.mainThreadTime = cpu && !processTime;
        auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end() && bytes->second.value > 0.0)
        {
            // Bytes per iteration from the rate and the time it was measured against.
            const double perIteration = bytes->second.value * costs.cost;
            costs.cost /= perIteration;
            costs.wallCost /= perIteration;
            costs.perByte = true;
        }
        return costs;
    }

    bool m_CpuTimeUnlessRealTime;

    std::map<std::string, Costs> m_Costs;
};

// The machine's load, printed beside the figures: on a shared machine they mean little without it.
inline void PrintLoadAverage(const char* when)
{
    double load[3] = {};
    if (FILE* file = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = -1.0;
        std::fclose(file);
    }
    std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// The command line with the harness's defaults for what it leaves unset: each benchmark runs five
// times and the runs of all benchmarks are interleaved in random order, so that a change in the
// machine's load falls on engine paths and baselines alike; targets are judged on the medians.
// Ends with the null that ends argv.
inline std::vector<char*> ArgumentsWithHarnessDefaults(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    const auto given = [&](const char* option) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
                return true;
        return false;
    };
    if (!given("--benchmark_repetitions"))
        arguments.insert(arguments.begin() + 1, {repetitions, aggregatesOnly});
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.insert(arguments.begin() + 1, interleaving);
    arguments.push_back(nullptr);
    return arguments;
}

// The part of a benchmark program's main between its set-up and its clean-up: runs the benchmarks
// the command line selects, with the harness's defaults, and prints each ratio and record. False,
// having run nothing, when the command line holds an option the library does not know.
inline bool RunBenchmarksAndPrintRatios(int& argc, char** argv, const std::vector<BenchmarkRatio>& ratios,
                                        const std::vector<BenchmarkRecord>& records = {},
                                        bool cpuTimeUnlessRealTime = false)
{
    std::vector<char*> arguments = ArgumentsWithHarnessDefaults(argc, argv);
    int count = int(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return false;
    PrintLoadAverage("before the runs");
    RatioReporter reporter(cpuTimeUnlessRealTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoadAverage("after the runs");
    for (const BenchmarkRatio& ratio : ratios)
        reporter.PrintRatio(ratio);
    for (const BenchmarkRecord& record : records)
        reporter.PrintRecord(record);
    benchmark::Shutdown();
    return true;
}
