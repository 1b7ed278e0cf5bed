// The application's event files (the player's --events) over arbitrary bytes: a file is taken
// whole or not at all, and every event of an accepted one is then delivered without failing,
// notifications with their property-list payloads, the ads' and the game service's lines included.
#include <cstdlib>
#include <memory>
#include <string>

#include "Kits/GameKit/GKPlayer.h"
#include "Kits/GameKit/ScriptedGameKitEvents.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/UIKit/Views.h"
#include "Kits/iAd/ScriptedAdEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uikit::SetSystemLogSink([](const std::string&) {});
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    loop.Reset(std::make_shared<uikit::VirtualClock>());
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    application.Reset();
    iad::ADBannerView banner;
    iad::ADInterstitialAd interstitial;
    iad::InstallScriptedAdEvents({[&] { return &banner; }, [&] { return &interstitial; }});
    gamekit::GameCenterService::Options options;
    options.sheetsCloseThemselves = true;
    const auto service = std::make_shared<gamekit::GameCenterService>(options);
    gamekit::InstallService(service);
    gamekit::InstallScriptedGameKitEvents();
    const bool accepted = application.ScheduleEventScript(std::string(reinterpret_cast<const char*>(data), size));
    const bool due = loop.RunOneTurn();
    // Nothing of a refused file may be left to run.
    if (!accepted && due) abort();
    if (accepted)
    {
        loop.RunUntil(1e4);
        // The sign-in the lines chose, with its sheet closing on the loop.
        gamekit::GKLocalPlayer::localPlayer()->authenticateWithCompletionHandler(nullptr);
        loop.RunUntil(2e4);
    }
    loop.Reset(std::make_shared<uikit::VirtualClock>());
    iad::UninstallScriptedAdEvents();
    gamekit::UninstallScriptedGameKitEvents();
    gamekit::InstallService(nullptr);
    application.Reset();
    uikit::UIScreen::ResetScreens();
    uikit::SetSystemLogSink(nullptr);
    return 0;
}
