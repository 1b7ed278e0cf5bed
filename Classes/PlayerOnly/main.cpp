// The headless player: the application shell launches it as on the device (main, the
// application object, the application controller, the engine's entry points, the display link)
// and it runs a given number of frames, saving the last presented one when asked, and what a named
// render texture holds after the last frame, or the frame of a script's quit (a camera's target,
// which is never presented).
// With --audio-out the audio kit mixes on the run loop's virtual clock into that WAV file; without
// it the kit lists no output driver. The game service is the sandbox home's local player.
// An event line "SECONDS screenshot FILE" captures the next presented frame after that time into
// FILE through the same path; the run fails when one of them was never saved.
// --trusted-authority adds a PEM certificate authority to the system's for HTTPS, as installing a
// profile does on the device (tests' loopback servers).
// --ads-record FILE writes, after the run, every call the game made of the advertising kit's banner
// package, one a line; --services-record FILE every call of the native-services plug-in.
// Scripts' "now" follows the run loop's virtual clock from 2026-01-01 00:00:00 UTC, or from the
// UTC instant --start-time gives ("2030-06-15T08:30:00Z").
// usage: tovra-player [--frames N] [--screenshot FILE] [--save-texture NAME FILE] [--events FILE]
//                     [--sensors FILE] [--render-size WxH] [--audio-out FILE] [--trusted-authority FILE]
//                     [--start-time ISO8601] [--ads-record FILE] [--services-record FILE] [-engine-option ...]
//                     bundle-folder
#include <sys/stat.h>
#include <syslog.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/TovraAppController.h"
#include "Kits/Ads/BannerPackage.h"
#include "Kits/Ads/ScriptedAdsEvents.h"
#include "Kits/AudioKit/HostOutput.h"
#include "Kits/CoreMotion/SensorScript.h"
#include "Kits/GameKit/LocalPlayerFile.h"
#include "Kits/GameKit/ScriptedGameKitEvents.h"
#include "Kits/NativeServices/NativeServices.h"
#include "Kits/Network/URLLoading.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Capture/RenderTextureCapture.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
const long kDefaultFrames = 300;
const long kMaxFrames = 100000000;

struct PlayerRun
{
    long frames = kDefaultFrames;
    std::string screenshot;
    std::string savedTexture;
    std::string savedTextureFile;
    bool textureSaved = false;
    // Kept for the whole process: nothing may be freed between the engine's final clean-up and exit.
    std::string events;
    std::string sensors;
    std::string audioOut;
    // A rendering size below the screen's, as a script would request it (0: the screen's).
    int renderWidth = 0;
    int renderHeight = 0;
    long ran = 0;
    bool done = false;
    bool screenshotLost = false;
    // Event lines' screenshots: waiting for a frame (one capture is pending at a time), and those
    // handed to the engine, which must all be on disk at the end.
    std::deque<std::string> queuedShots;
    std::vector<std::string> requestedShots;
};
PlayerRun gRun;

int Usage()
{
    std::fprintf(stderr, "usage: tovra-player [--frames N] [--screenshot FILE] [--save-texture NAME FILE] [--events FILE] "
                         "[--sensors FILE] [--render-size WxH] [--audio-out FILE] [--trusted-authority FILE] [--start-time ISO8601] "
                         "[--ads-record FILE] [--services-record FILE] [-engine-option ...] bundle-folder\n");
    return 2;
}

void Finish()
{
    if (gRun.done) return;
    gRun.done = true;
    std::printf("Ran %ld frames\n", gRun.ran);
    std::fflush(stdout);
    // Terminated on the next turn of the run loop, outside the frame that ended the run.
    uikit::PerformAfterDelay(0, [] {
        // A render worker presents the last frame after the main thread has recorded it.
        if (HasGfxDevice()) GetGfxDevice().FinishRendering();
        if (!gRun.screenshot.empty() && IsScreenshotPending()) gRun.screenshotLost = true;
        uikit::UIApplication::sharedApplication().Terminate();
    });
}

// The application controller of the program: counts the frames the shell runs and ends the run
// after the last; the frame before the last one asks for the screenshot, which the last frame's
// present captures.
class TovraPlayerController : public TovraAppController
{
public:
    void preStartTovra() override
    {
        if (gRun.renderWidth > 0) GetScreenManager().RequestResolution(gRun.renderWidth, gRun.renderHeight, 1, 0);
        if (gRun.frames == 0) Finish();
    }
    void repaint() override
    {
        if (gRun.done) return;
        if (!gRun.screenshot.empty() && gRun.ran == gRun.frames - 1)
            RequestScreenshot(gRun.screenshot, 1);
        else if (!gRun.queuedShots.empty() && !IsScreenshotPending())
        {
            gRun.requestedShots.push_back(gRun.queuedShots.front());
            gRun.queuedShots.pop_front();
            RequestScreenshot(gRun.requestedShots.back(), 1);
        }
        TovraAppController::repaint();
    }
    void didRunFrame() override
    {
        if (++gRun.ran < gRun.frames) return;
        if (!gRun.savedTexture.empty() && !gRun.done)
            gRun.textureSaved = SaveRenderTextureToPNG(gRun.savedTexture, gRun.savedTextureFile);
        Finish();
    }
};

// A script's quit ends the run inside its frame, which was drawn whole: the texture is saved then,
// before the engine shuts down. After the last frame it was saved already.
void SaveTextureAtQuit()
{
    if (gRun.done || gRun.savedTexture.empty()) return;
    gRun.textureSaved = SaveRenderTextureToPNG(gRun.savedTexture, gRun.savedTextureFile);
}

// "screenshot FILE": the next frame's present captures it; a file left from an earlier run must
// not pass for it.
bool QueueEventScreenshot(const std::string& file)
{
    if (file.empty())
    {
        std::fprintf(stderr, "tovra-player: a screenshot event names no file\n");
        return false;
    }
    std::remove(file.c_str());
    gRun.queuedShots.push_back(file);
    return true;
}

// True when every screenshot the run was asked for is on disk; names the others.
bool AllScreenshotsSaved()
{
    std::vector<std::string> missing(gRun.queuedShots.begin(), gRun.queuedShots.end());
    for (const std::string& file : gRun.requestedShots)
    {
        struct stat written;
        if (::stat(file.c_str(), &written) != 0) missing.push_back(file);
    }
    if (!gRun.screenshot.empty())
    {
        struct stat written;
        if (gRun.screenshotLost || ::stat(gRun.screenshot.c_str(), &written) != 0) missing.push_back(gRun.screenshot);
    }
    for (const std::string& file : missing)
        std::fprintf(stderr, "tovra-player: no presented frame was saved to %s\n", file.c_str());
    return missing.empty();
}

// A kit's recorded calls, one a line: what the platform or a network would have been asked.
bool WriteCallRecord(const std::string& path, const std::vector<std::string>& calls, const char* what)
{
    std::ofstream out(path);
    for (const std::string& call : calls) out << call << '\n';
    out.flush();
    if (out) return true;
    std::fprintf(stderr, "tovra-player: the %s record could not be written to %s\n", what, path.c_str());
    return false;
}

// The device's system log is the machine's.
void WriteSystemLog(const std::string& line)
{
    syslog(LOG_NOTICE, "%s", line.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    const char* bundle = nullptr;
    std::string& events = gRun.events;
    std::string adsRecord;
    std::string servicesRecord;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
        {
            char* end = nullptr;
            gRun.frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || gRun.frames < 0 || gRun.frames > kMaxFrames) return Usage();
        }
        else if (arg == "--screenshot" && i + 1 < argc)
            gRun.screenshot = argv[++i];
        else if (arg == "--save-texture" && i + 2 < argc)
        {
            gRun.savedTexture = argv[++i];
            gRun.savedTextureFile = argv[++i];
        }
        else if (arg == "--events" && i + 1 < argc)
            events = argv[++i];
        else if (arg == "--sensors" && i + 1 < argc)
            gRun.sensors = argv[++i];
        else if (arg == "--ads-record" && i + 1 < argc)
            adsRecord = argv[++i];
        else if (arg == "--services-record" && i + 1 < argc)
            servicesRecord = argv[++i];
        else if (arg == "--audio-out" && i + 1 < argc)
            gRun.audioOut = argv[++i];
        else if (arg == "--trusted-authority" && i + 1 < argc)
        {
            std::ifstream file(argv[++i], std::ios::binary);
            std::ostringstream pem;
            pem << file.rdbuf();
            if (!file || pem.str().find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            {
                std::fprintf(stderr, "tovra-player: no certificate in %s\n", argv[i]);
                return 1;
            }
            network::SetAdditionalTrustedAuthorities(pem.str());
        }
        else if (arg == "--start-time" && i + 1 < argc)
        {
            int64_t start = 0;
            if (!ParseWallClockStart(argv[++i], &start))
            {
                std::fprintf(stderr, "tovra-player: --start-time takes a UTC time as YYYY-MM-DDTHH:MM:SSZ, not %s\n",
                             argv[i]);
                return 2;
            }
            SetPlayerWallClockStart(start);
        }
        else if (arg == "--render-size" && i + 1 < argc)
        {
            char x = 0, end = 0;
            if (std::sscanf(argv[++i], "%d%c%d%c", &gRun.renderWidth, &x, &gRun.renderHeight, &end) != 3 || x != 'x' ||
                gRun.renderWidth <= 0 || gRun.renderHeight <= 0 || gRun.renderWidth > 16384 || gRun.renderHeight > 16384)
                return Usage();
        }
        else if (arg[0] != '-' && bundle == nullptr)
            bundle = argv[i];
        else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-')
            continue; // an engine option ("-batchmode", "-force-desktop-glcontext"): read from the command line
        else
            return Usage();
    }
    if (bundle == nullptr) return Usage();
    // The engine resolves its files against the bundle path it is given, which on the device is
    // always absolute.
    char absoluteBundle[PATH_MAX];
    if (realpath(bundle, absoluteBundle) == nullptr)
    {
        std::fprintf(stderr, "tovra-player: no bundle folder at %s\n", bundle);
        return 1;
    }
    if (!gRun.screenshot.empty())
    {
        // The writer runs after the frame; a file left from an earlier run must not pass for it.
        std::remove(gRun.screenshot.c_str());
    }
    if (!gRun.savedTextureFile.empty()) std::remove(gRun.savedTextureFile.c_str());

    if (!gRun.audioOut.empty())
        audiokit::SetHostOutput({gRun.audioOut, [] { return uikit::NSRunLoop::mainRunLoop().Now(); }});
    openlog("tovra-player", LOG_PID, LOG_USER);
    uikit::SetSystemLogSink(&WriteSystemLog);
    uikit::NSBundle::SetMainBundlePath(absoluteBundle);
    uikit::RegisterDelegateClass("TovraPlayerController", [] { return std::make_unique<TovraPlayerController>(); });
    std::snprintf(AppControllerClassName, sizeof(AppControllerClassName), "%s", "TovraPlayerController");
    uikit::UIApplication::sharedApplication().RegisterScriptedEventKind("screenshot", &QueueEventScreenshot);
    // The device's game service: its local player, leaderboards and achievements in the sandbox home.
    gamekit::InstallService(gamekit::MakeLocalPlayerService(uikit::NSHomeDirectory() + "/" + gamekit::kLocalPlayerFile));
    gamekit::InstallScriptedGameKitEvents();
    // The game's advertising packages hear the network's answers from "ad-load" and "ad-video" lines.
    ads::InstallScriptedAdsEvents();
    if (!events.empty() && !uikit::UIApplication::sharedApplication().ScheduleEventScriptFile(events))
    {
        std::fprintf(stderr, "tovra-player: the event file %s cannot be used\n", events.c_str());
        return 1;
    }
    if (!gRun.sensors.empty() && !coremotion::ScheduleSensorScriptFile(gRun.sensors))
    {
        std::fprintf(stderr, "tovra-player: the sensor file %s cannot be used\n", gRun.sensors.c_str());
        return 1;
    }
    GetGlobalCallbacks().playerQuit.Register(&SaveTextureAtQuit);
    int status = TovraMain(argc, argv);
    if (status == 0 && !AllScreenshotsSaved()) status = 1;
    if (status == 0 && !gRun.savedTexture.empty() && !gRun.textureSaved)
    {
        std::fprintf(stderr, "tovra-player: the render texture %s was not saved to %s\n", gRun.savedTexture.c_str(),
                     gRun.savedTextureFile.c_str());
        status = 1;
    }
    if (!adsRecord.empty() && !WriteCallRecord(adsRecord, ads::BannerPackage::Shared().Calls(), "advertising"))
        status = 1;
    if (!servicesRecord.empty() &&
        !WriteCallRecord(servicesRecord, nativeservices::NativeServices::Shared().Calls(), "native-services"))
        status = 1;
    gamekit::UninstallScriptedGameKitEvents();
    gamekit::InstallService(nullptr);
    uikit::SetSystemLogSink(nullptr);
    closelog();
    return status;
}
