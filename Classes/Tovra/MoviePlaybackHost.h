#pragma once
#include <cstdint>

#include "Kits/UIKit/Views.h"

// A listener of the main view controller's notifications (Classes/UI/TovraView.h): the movie views
// follow the root view's layout.
struct TovraViewControllerListener;

// What full-screen movies need of the application controller and the engine. The application
// controller fills the slot; while a hook is empty the movie goes without it (no root view: the
// movie is not shown), and the engine's pause falls back to the player's own pause state.
struct MoviePlaybackHost
{
    uikit::UIView* (*rootView)() = nullptr;
    uikit::UIViewController* (*topMostController)() = nullptr;
    uint32_t (*rootSupportedInterfaceOrientations)() = nullptr;
    void (*setEnginePaused)(bool paused) = nullptr;
    bool (*isEnginePaused)() = nullptr;
    void (*registerViewControllerListener)(TovraViewControllerListener* listener) = nullptr;
    void (*unregisterViewControllerListener)(TovraViewControllerListener* listener) = nullptr;
};

// The table is copied; null empties the slot.
void SetMoviePlaybackHost(const MoviePlaybackHost* host);

uikit::UIView* MovieRootView();
uikit::UIViewController* MovieTopMostController();
void MovieSetEnginePaused(bool paused);
bool MovieIsEnginePaused();
void MovieRegisterViewControllerListener(TovraViewControllerListener* listener);
void MovieUnregisterViewControllerListener(TovraViewControllerListener* listener);
uint32_t MovieRootSupportedInterfaceOrientations();
