#pragma once
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

// The player's life cycle as the application shell drives it, all on the main thread:
// PlayerPreInitialize -> PlayerInitEngineNoGraphics -> PlayerInitEngineGraphics ->
// PlayerLoadFirstLevel -> frames (focus and pause changes between them) -> PlayerCleanup ->
// PlayerFinalCleanup.

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Process start: allocators, file system and the modules' start-up callbacks. Acts once until
// PlayerFinalCleanup.
void PlayerPreInitialize();
// Start-up without graphics from the bundle's data folder. False (with a console message) when
// the global settings are missing or do not load; the shell then exits with status 1.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundleFolder);
// Graphics start-up after the device exists; false (with a console message) when the GPU is not
// supported or the global manager assets do not load.
bool PlayerInitEngineGraphics();
// Loads the first scene of the build settings ("level0" with "sharedassets0.assets").
void PlayerLoadFirstLevel();

void SetApplicationFocus(bool focused);
// State kPlayerPaused or kPlayerRunning.
void SetPlayerPause(int state);
int GetPlayerPause();

void PlayerCleanup();
void NotifyPlayerQuit();
void PlayerFinalCleanup();

// Maps the built-in resource files to the bundle's copies.
void SetupBuiltinResourcePaths(const char* bundleFolder);

// Called by the graphics device when it is initialised (kGfxDeviceEventInitialize, its renderer
// type) and destroyed (kGfxDeviceEventShutdown, renderer type 0).
void NotifyGraphicsDeviceEvent(int rendererType, int eventType);
int GetCurrentRendererType();

bool IsPlayerEngineInitialized();
