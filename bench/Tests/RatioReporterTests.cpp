// The reporter's judgement of targets: medians of repeated runs decide, misses are marked, and
// every ratio prints its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/RatioReporter.h"

namespace
{
using BenchRun = benchmark::BenchmarkReporter::Run;

BenchRun MakeRun(const char* name, double nanoseconds, const char* aggregate = nullptr, int repetitions = 1)
{
    BenchRun run;
    run.run_name.function_name = name;
    run.time_unit = benchmark::kNanosecond;
    run.iterations = 1;
    run.repetitions = repetitions;
    run.real_accumulated_time = run.cpu_accumulated_time = nanoseconds * 1e-9;
    if (aggregate != nullptr)
    {
        run.run_type = BenchRun::RT_Aggregate;
        run.aggregate_name = aggregate;
    }
    return run;
}

// Five runs of each benchmark, as the programs run them, with their median and mean.
std::vector<BenchRun> RepeatedRuns(const char* name, const std::vector<double>& nanoseconds, double median, double mean)
{
    std::vector<BenchRun> runs;
    for (double time : nanoseconds)
        runs.push_back(MakeRun(name, time, nullptr, int(nanoseconds.size())));
    runs.push_back(MakeRun(name, mean, "mean", int(nanoseconds.size())));
    runs.push_back(MakeRun(name, median, "median", int(nanoseconds.size())));
    return runs;
}

std::string PrintedRatio(RatioReporter& reporter, const BenchmarkRatio& ratio, bool* met = nullptr)
{
    testing::internal::CaptureStdout();
    const bool judged = reporter.PrintRatio(ratio);
    std::fflush(stdout);
    if (met != nullptr)
        *met = judged;
    return testing::internal::GetCapturedStdout();
}

class RatioReporterTest : public testing::Test
{
protected:
    void Report(const std::vector<BenchRun>& runs)
    {
        testing::internal::CaptureStdout();
        reporter.ReportRuns(runs);
        testing::internal::GetCapturedStdout();
    }
    RatioReporter reporter;
};

TEST_F(RatioReporterTest, TheMedianDecidesAndAMissIsMarked)
{
    // One slow run pulls the engine's mean above the target; its median stays below.
    Report(RepeatedRuns("BM_Engine", {10, 11, 11, 12, 40}, 11, 16.8));
    Report(RepeatedRuns("BM_Baseline", {10, 10, 10, 10, 10}, 10, 10));
    bool met = false;
    const std::string printed = PrintedRatio(reporter, {"BM_Engine", "BM_Baseline", 1.2}, &met);
    EXPECT_TRUE(met);
    EXPECT_EQ(printed.rfind("met    ratio BM_Engine / BM_Baseline: 1.100 (target 1.2 or less; median of 5 runs)", 0), 0u)
        << printed;

    const std::string missed = PrintedRatio(reporter, {"BM_Engine", "BM_Baseline", 1.05}, &met);
    EXPECT_FALSE(met);
    EXPECT_EQ(missed.rfind("MISSED ratio BM_Engine / BM_Baseline: 1.100 (target 1.05 or less", 0), 0u) << missed;
}

TEST_F(RatioReporterTest, ASingleRunSaysSo)
{
    Report({MakeRun("BM_Engine", 30), MakeRun("BM_Baseline", 20)});
    const std::string printed = PrintedRatio(reporter, {"BM_Engine", "BM_Baseline", 1.0});
    EXPECT_NE(printed.find("MISSED ratio BM_Engine / BM_Baseline: 1.500 (target 1 or less; one run)"),
              std::string::npos)
        << printed;
}

TEST_F(RatioReporterTest, ProcessorTimeOfTheMainThreadSaysSoBesideTheWallClock)
{
    RatioReporter processorTime(true);
    BenchRun engine = MakeRun("BM_Engine", 30);
    engine.real_accumulated_time = 90e-9;
    testing::internal::CaptureStdout();
    processorTime.ReportRuns({engine, MakeRun("BM_Baseline", 30)});
    testing::internal::GetCapturedStdout();
    const std::string printed = PrintedRatio(processorTime, {"BM_Engine", "BM_Baseline", 1.0});
    EXPECT_NE(printed.find(": 1.000 (target 1 or less; one run; main thread's processor time, wall clock 3.000)"),
              std::string::npos)
        << printed;
}

TEST_F(RatioReporterTest, BytesCompareAcrossTimeUnits)
{
    // 1 MB in 1 ms against 2 MB in 1,000 us: the engine path costs twice as much per byte.
    BenchRun engine = MakeRun("BM_Engine", 0);
    engine.time_unit = benchmark::kMillisecond;
    engine.real_accumulated_time = engine.cpu_accumulated_time = 1e-3;
    engine.counters["bytes_per_second"] = benchmark::Counter(1e9);
    BenchRun baseline = MakeRun("BM_Baseline", 0);
    baseline.time_unit = benchmark::kMicrosecond;
    baseline.real_accumulated_time = baseline.cpu_accumulated_time = 1e-3;
    baseline.counters["bytes_per_second"] = benchmark::Counter(2e9);
    Report({engine, baseline});
    const std::string printed = PrintedRatio(reporter, {"BM_Engine", "BM_Baseline", 1.0});
    EXPECT_NE(printed.find("MISSED ratio BM_Engine / BM_Baseline: 2.000 (target 1 or less; one run; time per byte;"),
              std::string::npos)
        << printed;
}

TEST_F(RatioReporterTest, RecordsAndSkippedBenchmarks)
{
    BenchRun failed = MakeRun("BM_Engine", 30);
    failed.error_occurred = true;
    Report({failed, MakeRun("BM_Baseline", 30)});
    EXPECT_EQ(PrintedRatio(reporter, {"BM_Engine", "BM_Baseline", 1.0}), "");

    Report({MakeRun("BM_Other", 45)});
    testing::internal::CaptureStdout();
    reporter.PrintRecord({"BM_Other", "BM_Baseline", "(the two heaps)"});
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "record ratio BM_Other / BM_Baseline: 1.500 (no target; one run) (the two heaps)\n");
}
} // namespace
