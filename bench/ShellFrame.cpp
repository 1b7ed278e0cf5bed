// One frame as the application shell runs it (its repaint: orientation check, surface check,
// input, frame start, the player loop with its present into the main display, frame end) beside
// the same player-loop frame called bare, on one OpenGL ES device over Mesa, after a real launch
// of the sample bundle through the application controller. Prints the shell's cost relative to
// the bare loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/TovraAppController.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Player/PlayerLoop.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
TovraAppController* g_App = nullptr;

void BM_BarePlayerLoop(benchmark::State& state)
{
    if (g_App == nullptr)
    {
        state.SkipWithError("the shell did not start");
        return;
    }
    for (auto _ : state) PlayerLoop();
}

void BM_ShellFrame(benchmark::State& state)
{
    if (g_App == nullptr)
    {
        state.SkipWithError("the shell did not start");
        return;
    }
    for (auto _ : state) g_App->repaint();
}

bool Launch(int argc, char** argv, const std::string& bundle)
{
    const std::string write = std::string("\"") + TOVRA_SAMPLE_BUNDLE_WRITER + "\" \"" + bundle + "\"";
    if (std::system(write.c_str()) != 0) return false;
    const bool started = bench_world::LaunchShell(argc, argv, bundle, "TovraAppController");
    g_App = GetAppController();
    return started;
}
} // namespace

BENCHMARK(BM_BarePlayerLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShellFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-shell-bench-XXXXXX").string();
    const std::string bundle = mkdtemp(pattern.data());
    if (!Launch(argc, argv, bundle)) std::fprintf(stderr, "ShellFrame: the sample bundle did not launch\n");
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_ShellFrame", "BM_BarePlayerLoop", 1.1, ""},
                                    });
    if (g_App != nullptr) uikit::UIApplication::sharedApplication().Terminate();
    std::filesystem::remove_all(bundle);
    return ran ? 0 : 1;
}
