#include "Classes/Tovra/MoviePlaybackHost.h"

#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
MoviePlaybackHost gHost;
}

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
