// What shadows and the deferred path cost a frame, for the record: the player's frame of the
// cube-grid scene of 1,000 lit cubes at 640x480 on Mesa (through the application shell, ending
// with glFinish so the rasteriser's work counts), plain, with the sun's cascaded shadows
// (`--shadows`: four cascades, hard shadows) and through the deferred path (`--deferred`), each
// scene in a process of its own. Prints each frame's median over 60 frames and its draws, then
// each variant's median over the plain one's.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Classes/TovraAppController.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"
#include "Runtime/Textures/ScreenManager.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"
#include "tools/sample_bundle_writer/CubeGridLayout.h"

namespace
{
const int kCubes = 1000;
const int kWarmUpFrames = 10;
const int kTimedFrames = 60;

struct Variant
{
    const char* name;
    const char* writerOptions;
};
const Variant kVariants[] = {{"plain", ""}, {"shadows", "--shadows"}, {"deferred", "--deferred"}};

class LitFrameController : public TovraAppController
{
public:
    void preStartTovra() override { GetScreenManager().RequestResolution(cube_grid::kWidth, cube_grid::kHeight, 1, 0); }
};

bool Launch(int argc, char** argv, const Variant& variant, const std::string& bundle)
{
    const std::string write = std::string("\"") + TOVRA_SAMPLE_BUNDLE_WRITER + "\" --cube-grid " +
                              std::to_string(kCubes) + " " + variant.writerOptions + " \"" + bundle +
                              "\" > /dev/null && \"" + TOVRA_SERIALIZED_FILE_WRITER + "\" --builtin-resources \"" +
                              bundle + "/Data/tovra default resources\" > /dev/null";
    if (std::system(write.c_str()) != 0) return false;
    return bench_world::LaunchShell(argc, argv, bundle, "LitFrameController", [] {
        return std::unique_ptr<TovraAppController>(std::make_unique<LitFrameController>());
    });
}

// The child of one variant: its frames' median in seconds and its draws per frame, on the pipe.
int RunVariant(const Variant& variant, int argc, char** argv, int channel)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-lit-frame-XXXXXX").string();
    const std::string bundle = mkdtemp(pattern.data());
    if (!Launch(argc, argv, variant, bundle))
    {
        std::fprintf(stderr, "LitFrameFeatures: the %s cube grid did not launch\n", variant.name);
        return 1;
    }
    TovraAppController* app = GetAppController();
    GfxDevice& device = GetRealGfxDevice();
    for (int frame = 0; frame < kWarmUpFrames; ++frame) app->repaint();
    std::vector<double> seconds;
    for (int frame = 0; frame < kTimedFrames; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        app->repaint();
        device.FinishRendering();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // One more frame, its draws counted through the device's entry points.
    int draws = 0;
    if (auto* gles = dynamic_cast<GfxDeviceGLES*>(&device))
    {
        CountingGLTable counting(gles->GetApi());
        app->repaint();
        device.FinishRendering();
        const std::map<std::string, int> counts = counting.Counts();
        for (const char* name : {"glDrawElements", "glDrawArrays", "glDrawElementsInstanced", "glDrawArraysInstanced"})
            if (auto found = counts.find(name); found != counts.end()) draws += found->second;
    }
    std::sort(seconds.begin(), seconds.end());
    const double result[2] = {seconds[seconds.size() / 2], double(draws)};
    const bool written = write(channel, result, sizeof result) == ssize_t(sizeof result);
    std::filesystem::remove_all(bundle);
    // The shell's shut-down is no part of what is measured.
    std::fflush(stdout);
    std::_Exit(written ? 0 : 1);
}
} // namespace

int main(int argc, char** argv)
{
    PrintLoadAverage("before the runs");
    double medians[3] = {}, draws[3] = {};
    int status = 0;
    for (int v = 0; v < 3; ++v)
    {
        int channel[2];
        if (pipe(channel) != 0) return 1;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0)
        {
            close(channel[0]);
            return RunVariant(kVariants[v], argc, argv, channel[1]);
        }
        close(channel[1]);
        double result[2] = {};
        const bool read = ::read(channel[0], result, sizeof result) == ssize_t(sizeof result);
        close(channel[0]);
        int childStatus = 1;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0 || !read)
        {
            std::printf("%s: the frames did not run\n", kVariants[v].name);
            status = 1;
            continue;
        }
        medians[v] = result[0];
        draws[v] = result[1];
        std::printf("%-8s frame of %d cubes at %dx%d: median %.3f ms of %d frames, %d draws a frame\n", kVariants[v].name,
                    kCubes, cube_grid::kWidth, cube_grid::kHeight, 1e3 * medians[v], kTimedFrames, int(draws[v]));
    }
    PrintLoadAverage("after the runs");
    if (status != 0) return status;
    for (int v = 1; v < 3; ++v)
        std::printf("record ratio %s / plain: %.3f (no target; medians of %d frames, each scene in its own process)\n",
                    kVariants[v].name, medians[v] / medians[0], kTimedFrames);
    // Shadows draw the casters again into the shadow map; the deferred path draws no light pass per cube.
    if (!(draws[1] > draws[0]))
    {
        std::printf("the shadowed frame draws no more than the plain one: its shadows are not on\n");
        return 1;
    }
    return 0;
}
