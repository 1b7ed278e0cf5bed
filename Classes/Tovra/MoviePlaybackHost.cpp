#include "Classes/Tovra/MoviePlaybackHost.h"

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
MoviePlaybackHost gHost;

const MoviePlaybackHost& GetMoviePlaybackHost()
{
    return gHost;
}
} // namespace

void SetMoviePlaybackHost(const MoviePlaybackHost* host)
{
    gHost = host ? *host : MoviePlaybackHost{};
}

uikit::UIView* MovieRootView()
{
    return gHost.rootView ? gHost.rootView() : nullptr;
}

uikit::UIViewController* MovieTopMostController()
{
    return gHost.topMostController ? gHost.topMostController() : nullptr;
}

void MovieSetEnginePaused(bool paused)
{
    if (gHost.setEnginePaused)
        gHost.setEnginePaused(paused);
    else
        SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
}

bool MovieIsEnginePaused()
{
    return gHost.isEnginePaused ? gHost.isEnginePaused() : GetPlayerPause() == kPlayerPaused;
}

void MovieRegisterViewControllerListener(TovraViewControllerListener* listener)
{
    if (gHost.registerViewControllerListener)
        gHost.registerViewControllerListener(listener);
}

void MovieUnregisterViewControllerListener(TovraViewControllerListener* listener)
{
    if (gHost.unregisterViewControllerListener)
        gHost.unregisterViewControllerListener(listener);
}

uint32_t MovieRootSupportedInterfaceOrientations()
{
    return gHost.rootSupportedInterfaceOrientations ? gHost.rootSupportedInterfaceOrientations() : 0x1E;
}

SLOT_CENSUS_TABLE(MoviePlaybackHost, SLOT_CENSUS_ENTRY(MoviePlaybackHost, rootView),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, topMostController),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, rootSupportedInterfaceOrientations),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, setEnginePaused),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, isEnginePaused),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, registerViewControllerListener),
                  SLOT_CENSUS_ENTRY(MoviePlaybackHost, unregisterViewControllerListener));
