// The game's frame on two cores: a recorded run played by the player as on the device (the
// shell's launch, the display link on the run loop's virtual clock, an event file's touches and
// lifecycle lines delivered as they fall due) at a rendering size of 750x1334 over Mesa, in a
// child process pinned to two cores (taskset -c 0,1, or those given). Each frame of the play
// segment is timed from the start of the shell's frame to the end of the rasteriser's work for
// it (glFinish), and split into scripts (Update, FixedUpdate, LateUpdate, the delayed calls and
// coroutines), physics (3D and 2D steps, cloth), animation (animators and legacy animations,
// skinning), particles, UI (canvas layout and batching, the canvas overlay, the immediate-mode
// GUI) and rendering (cameras, culling, draws, present), the rest as "other". Prints the median and
// the 95th percentile of each. Target: a median frame of at most 16.7 ms (60 frames a second).
//
// The run is an input: the bundle the sample bundle writer makes from `--bundle "ARGS"`, an
// optional `--events FILE` and `--sensors FILE`, the frames (`--warm-up N`, then `--frames N`
// timed) and the two cores (`--cores A,B`, default 0,1). Until the game's recorded run exists
// the default is the cube-grid scene of 1,000 lit cubes with no events.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/TovraAppController.h"
#include "Kits/CoreMotion/SensorScript.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Player/FrameTimingStats.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Textures/ScreenManager.h"
#include "bench/RatioReporter.h"

extern char** environ;

namespace
{
const int kRenderWidth = 750;
const int kRenderHeight = 1334;
const double kTargetMilliseconds = 16.7;

// What the run plays: today the cube grid; the game's recorded run is a bundle, an event file and
// its frames.
struct RunInput
{
    std::string bundleArguments = "--cube-grid 1000";
    std::string events;
    std::string sensors;
    long warmUpFrames = 30;
    long frames = 300;
    // The two processors the child is pinned to (taskset's list form); a shared machine picks idle ones.
    std::string cores = "0,1";
};

enum Part
{
    kScripts,
    kPhysics,
    kAnimation,
    kParticles,
    kUI,
    kRendering,
    kOther,
    kPartCount
};
const char* const kPartNames[kPartCount] = {"scripts", "physics", "animation", "particles", "UI", "rendering", "other"};

using Clock = std::chrono::steady_clock;

// This frame's seconds in each part, from the entries of the loop the program wraps.
double g_Parts[kPartCount] = {};

template <Part P, PlayerLoopCallbacks::Entry* Original> void TimedEntry()
{
    const Clock::time_point start = Clock::now();
    (*Original)();
    g_Parts[P] += std::chrono::duration<double>(Clock::now() - start).count();
}

template <Part P, PlayerLoopCallbacks::DisplayEntry* Original> void TimedDisplayEntry(int display)
{
    const Clock::time_point start = Clock::now();
    (*Original)(display);
    g_Parts[P] += std::chrono::duration<double>(Clock::now() - start).count();
}

// The loop's own entries, as the engine installed them, and the wrapped ones.
#define TOVRA_WRAPPED_ENTRY(name, part)                                                                   \
    PlayerLoopCallbacks::Entry g_##name = nullptr;                                                        \
    void Wrap##name(PlayerLoopCallbacks& callbacks)                                                       \
    {                                                                                                     \
        g_##name = callbacks.name;                                                                        \
        if (g_##name != nullptr) callbacks.name = &TimedEntry<part, &g_##name>;                           \
    }
#define TOVRA_WRAPPED_DISPLAY_ENTRY(name, part)                                                           \
    PlayerLoopCallbacks::DisplayEntry g_##name = nullptr;                                                 \
    void Wrap##name(PlayerLoopCallbacks& callbacks)                                                       \
    {                                                                                                     \
        g_##name = callbacks.name;                                                                        \
        if (g_##name != nullptr) callbacks.name = &TimedDisplayEntry<part, &g_##name>;                    \
    }
TOVRA_WRAPPED_ENTRY(PhysicsUpdate, kPhysics)
TOVRA_WRAPPED_ENTRY(Physics2DUpdate, kPhysics)
TOVRA_WRAPPED_ENTRY(PhysicsSkinnedClothUpdate, kPhysics)
TOVRA_WRAPPED_ENTRY(ParticleSystemUpdate, kParticles)
TOVRA_WRAPPED_ENTRY(ParticleSystemEndUpdate, kParticles)
TOVRA_WRAPPED_ENTRY(LegacyParticleUpdate, kParticles)
TOVRA_WRAPPED_ENTRY(GUIProcessEvents, kUI)
TOVRA_WRAPPED_ENTRY(CanvasUpdateSizes, kUI)
TOVRA_WRAPPED_ENTRY(CanvasUpdateCameraSpaceTransforms, kUI)
TOVRA_WRAPPED_ENTRY(CanvasWillRenderAndBatch, kUI)
TOVRA_WRAPPED_ENTRY(CanvasScheduleWorldSpace, kUI)
TOVRA_WRAPPED_ENTRY(CanvasScheduleCameraSpace, kUI)
TOVRA_WRAPPED_DISPLAY_ENTRY(CanvasRenderOverlays, kUI)
TOVRA_WRAPPED_DISPLAY_ENTRY(GUIRepaint, kUI)
#undef TOVRA_WRAPPED_ENTRY
#undef TOVRA_WRAPPED_DISPLAY_ENTRY

void WrapLoopEntries()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    WrapPhysicsUpdate(callbacks);
    WrapPhysics2DUpdate(callbacks);
    WrapPhysicsSkinnedClothUpdate(callbacks);
    WrapParticleSystemUpdate(callbacks);
    WrapParticleSystemEndUpdate(callbacks);
    WrapLegacyParticleUpdate(callbacks);
    WrapGUIProcessEvents(callbacks);
    WrapCanvasUpdateSizes(callbacks);
    WrapCanvasUpdateCameraSpaceTransforms(callbacks);
    WrapCanvasWillRenderAndBatch(callbacks);
    WrapCanvasScheduleWorldSpace(callbacks);
    WrapCanvasScheduleCameraSpace(callbacks);
    WrapCanvasRenderOverlays(callbacks);
    WrapGUIRepaint(callbacks);
}

// The loop's own timings (scripts, fixed-step physics, animation and skinning, rendering) are
// read where the frame's rendering begins, before the loop zeroes them at its present.
void (*g_PrepareCameras)() = nullptr;
FrameTimingStats g_LoopTimings;
double g_RenderStart = 0.0;
Clock::time_point g_FrameStart;

// The UI's seconds before the frame's rendering began (the rest it spends drawing).
double g_UIBeforeRendering = 0.0;

double TicksToSeconds(uint64_t ticks)
{
    uint32_t numerator = 1, denominator = 1;
    if (!GetPlatformLayer().GetTimebase(&numerator, &denominator)) numerator = denominator = 1;
    return double(ticks) * double(numerator) / double(denominator) * 1e-9;
}

void PrepareCamerasAndTakeTimings()
{
    g_LoopTimings = GetFrameTimingStats();
    g_UIBeforeRendering = g_Parts[kUI];
    g_RenderStart = std::chrono::duration<double>(Clock::now() - g_FrameStart).count();
    if (g_PrepareCameras != nullptr) g_PrepareCameras();
}

RunInput g_Run;
long g_Frame = 0;
int g_RenderedWidth = 0, g_RenderedHeight = 0;
bool g_Done = false;
std::vector<double> g_FrameSeconds;
std::vector<std::vector<double>> g_PartSeconds(kPartCount);

void FinishRun()
{
    if (g_Done) return;
    g_Done = true;
    uikit::PerformAfterDelay(0, [] { uikit::UIApplication::sharedApplication().Terminate(); });
}

// The shell's frames at the rendering size, each timed to the end of the rasteriser's work.
class GameFrameController : public TovraAppController
{
public:
    void preStartTovra() override { GetScreenManager().RequestResolution(kRenderWidth, kRenderHeight, 1, 0); }
    void repaint() override
    {
        if (g_Done) return;
        if (g_PrepareCameras == nullptr && GetPlayerLoopServices().prepareCameras != &PrepareCamerasAndTakeTimings)
        {
            g_PrepareCameras = GetPlayerLoopServices().prepareCameras;
            GetPlayerLoopServices().prepareCameras = &PrepareCamerasAndTakeTimings;
            WrapLoopEntries();
        }
        std::fill(std::begin(g_Parts), std::end(g_Parts), 0.0);
        g_LoopTimings = FrameTimingStats();
        g_RenderStart = -1.0;
        g_FrameStart = Clock::now();
        TovraAppController::repaint();
        if (HasGfxDevice()) GetGfxDevice().FinishRendering();
        const double frame = std::chrono::duration<double>(Clock::now() - g_FrameStart).count();
        // A frame that rendered nothing (the launch's) is not one of the run's.
        if (g_RenderStart < 0.0) return;
        if (g_Frame++ >= g_Run.warmUpFrames) Record(frame);
        g_RenderedWidth = GetScreenManager().GetWidth();
        g_RenderedHeight = GetScreenManager().GetHeight();
        if (g_FrameSeconds.size() >= size_t(g_Run.frames)) FinishRun();
    }

private:
    static void Record(double frame)
    {
        double parts[kPartCount];
        std::copy(std::begin(g_Parts), std::end(g_Parts), parts);
        parts[kScripts] += TicksToSeconds(g_LoopTimings.behaviourTime + g_LoopTimings.fixedBehaviourTime +
                                          g_LoopTimings.delayedCallTime);
        parts[kPhysics] += TicksToSeconds(g_LoopTimings.physicsTime);
        parts[kAnimation] += TicksToSeconds(g_LoopTimings.animationTime + g_LoopTimings.skinningTime);
        // Rendering runs from the cameras' preparation to the rasteriser's end, the overlays and
        // the immediate-mode GUI drawn meanwhile being UI.
        const double uiDrawn = g_Parts[kUI] - g_UIBeforeRendering;
        parts[kRendering] = std::max(0.0, frame - g_RenderStart - uiDrawn);
        double known = 0.0;
        for (int p = 0; p < kOther; ++p) known += parts[p];
        parts[kOther] = std::max(0.0, frame - known);
        g_FrameSeconds.push_back(frame);
        for (int p = 0; p < kPartCount; ++p) g_PartSeconds[size_t(p)].push_back(parts[p]);
    }
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[at];
}

// The child: writes the run's bundle, plays it and prints the figures.
int PlayRun(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-game-frame-XXXXXX").string();
    const std::string bundle = mkdtemp(pattern.data());
    const std::string write = std::string("\"") + TOVRA_SAMPLE_BUNDLE_WRITER + "\" " + g_Run.bundleArguments + " \"" +
                              bundle + "\" > /dev/null";
    if (std::system(write.c_str()) != 0)
    {
        std::fprintf(stderr, "GameFrame: the bundle could not be written (%s)\n", g_Run.bundleArguments.c_str());
        return 1;
    }
    uikit::NSBundle::SetMainBundlePath(bundle);
    uikit::RegisterDelegateClass("GameFrameController", [] { return std::make_unique<GameFrameController>(); });
    std::snprintf(AppControllerClassName, sizeof(AppControllerClassName), "%s", "GameFrameController");
    if (!g_Run.events.empty() && !uikit::UIApplication::sharedApplication().ScheduleEventScriptFile(g_Run.events))
    {
        std::fprintf(stderr, "GameFrame: the event file %s cannot be used\n", g_Run.events.c_str());
        return 1;
    }
    if (!g_Run.sensors.empty() && !coremotion::ScheduleSensorScriptFile(g_Run.sensors))
    {
        std::fprintf(stderr, "GameFrame: the sensor file %s cannot be used\n", g_Run.sensors.c_str());
        return 1;
    }
    const int status = TovraMain(argc, argv);
    std::filesystem::remove_all(bundle);
    if (status != 0 || g_FrameSeconds.size() != size_t(g_Run.frames))
    {
        std::fprintf(stderr, "GameFrame: the run ended after %zu of %ld timed frames\n", g_FrameSeconds.size(),
                     g_Run.frames);
        return 1;
    }
    PrintLoadAverage("after the run");
    std::printf("%zu frames of %s rendered at %dx%d after %ld to warm up, on cores %s:\n",
                g_FrameSeconds.size(), g_Run.bundleArguments.c_str(), g_RenderedWidth, g_RenderedHeight,
                g_Run.warmUpFrames, g_Run.cores.c_str());
    std::printf("  %-10s median %7.3f ms, 95th percentile %7.3f ms\n", "frame", 1e3 * Percentile(g_FrameSeconds, 0.5),
                1e3 * Percentile(g_FrameSeconds, 0.95));
    for (int p = 0; p < kPartCount; ++p)
        std::printf("  %-10s median %7.3f ms, 95th percentile %7.3f ms\n", kPartNames[p],
                    1e3 * Percentile(g_PartSeconds[size_t(p)], 0.5), 1e3 * Percentile(g_PartSeconds[size_t(p)], 0.95));
    const double median = 1e3 * Percentile(g_FrameSeconds, 0.5);
    std::printf("%-6s frame GameFrame: %.3f ms (target %.1f ms or less; median of %zu frames)\n",
                median <= kTargetMilliseconds ? "met" : "MISSED", median, kTargetMilliseconds, g_FrameSeconds.size());
    std::fflush(stdout);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_GameFrame [--bundle \"WRITER ARGUMENTS\"] [--events FILE] [--sensors FILE] "
                         "[--warm-up N] [--frames N] [--cores A,B]\n");
    return 2;
}

// Two processor numbers, "A,B", and nothing else.
bool TwoCores(const char* list)
{
    int first = -1, second = -1, end = 0;
    return std::sscanf(list, "%d,%d%n", &first, &second, &end) == 2 && list[end] == '\0' && first >= 0 &&
           second >= 0 && first != second;
}

// The same program pinned to two cores, as the child that plays the run.
int RunPinnedChild(const std::vector<std::string>& arguments)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> command = {"taskset", "-c", g_Run.cores, self, "--play"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "taskset", nullptr, nullptr, argv.data(), environ) != 0)
    {
        std::fprintf(stderr, "GameFrame: taskset could not be started\n");
        return 1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}
} // namespace

int main(int argc, char** argv)
{
    const bool play = argc > 1 && std::strcmp(argv[1], "--play") == 0;
    std::vector<std::string> arguments;
    for (int i = play ? 2 : 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bundle" && hasValue)
            g_Run.bundleArguments = argv[++i];
        else if (arg == "--events" && hasValue)
            g_Run.events = std::filesystem::absolute(argv[++i]).string();
        else if (arg == "--sensors" && hasValue)
            g_Run.sensors = std::filesystem::absolute(argv[++i]).string();
        else if (arg == "--warm-up" && hasValue)
            g_Run.warmUpFrames = std::atol(argv[++i]);
        else if (arg == "--frames" && hasValue)
            g_Run.frames = std::atol(argv[++i]);
        else if (arg == "--cores" && hasValue && TwoCores(argv[i + 1]))
            g_Run.cores = argv[++i];
        else
            return Usage();
        arguments.push_back(arg);
        if (arg != argv[i]) arguments.push_back(argv[i]);
    }
    if (g_Run.frames <= 0 || g_Run.warmUpFrames < 0) return Usage();
    if (!play)
    {
        PrintLoadAverage("before the run");
        std::fflush(stdout);
        return RunPinnedChild(arguments);
    }
    char* programOnly[] = {argv[0], nullptr};
    return PlayRun(1, programOnly);
}
