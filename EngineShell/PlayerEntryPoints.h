#pragma once
#include <cstdarg>
#include <cstdint>

struct RenderSurfaceBase;

// The plain functions through which the application shell drives the engine, all on the main
// thread, in the order the shell calls them: command line, engine without graphics, rendering API
// choice, graphics, first scene, then per display-link tick input, frame start, frame, frame end;
// pause, focus and activity changes between frames; shut-down.

void PlayerInitWithCommandLine(int argc, const char* const* argv);
// Console output goes to the handler (the shell's, when no console is attached).
void PlayerSetConsoleHandler(int (*handler)(int logType, const char* format, va_list args));
// Ends the process with status 1 and a console line when the runtime or the engine do not start.
void PlayerStartNoGraphics(const char* bundlePath);
// The shell's rendering APIs (4 Metal, 3 OpenGL ES 3, 2 OpenGL ES 2) in the build settings'
// order, at most capacity; OpenGL ES 2 alone when the list names none.
int PlayerSelectRenderingAPIs(int capacity, int* apis);
bool PlayerHasGLExtension(const char* name);
// Ends the process with status 1 and a console line when the device or graphics do not start.
void StartEngineGraphics();
void PlayerLoadFirstScene();
void PlayerPrepareRepaint();
void UpdateEngineInput();
void PlayerRunFrame();
void PlayerSetPaused(bool paused);
bool PlayerIsPaused();
void PlayerSetFocus(bool focused);
void PlayerWillResignActive();
void PlayerDidBecomeActive();
void PlayerFinishRendering();
bool PlayerIsScreenshotRequested();
void PlayerCaptureScreenshot(RenderSurfaceBase* surface);
// The engine's shut-down short of PlayerFinalCleanup, whose allocators still hold the shell's own
// objects (application delegate, windows, the platform's shared objects): the shell calls it once
// they are gone.
void PlayerShutdown();
bool PlayerIsShutDown();

bool PlayerGetDisableDepthAndStencil();
bool PlayerGetUseOSAutorotation();
int GetAccelerometerFrequency();
int PlayerGetBackgroundBehavior();
int PlayerGetAntiAliasing(int fallback);
bool PlayerIsLinearColorSpace();
int PlayerGetTargetFrameRate();

// Events handed to scripts at a set point of the next frame; each flag delivers one event.
void PostDisplaysUpdated();
void PostApplicationPause();
void PostApplicationResume();
// The player loop's delivery point (installed at start-up).
void ProcessPendingPlayerEvents();
// Installs ProcessPendingPlayerEvents into the player loop.
void InstallPlayerEventDelivery();

// What the shell offers the entry points; the application controller fills it, tests their own.
struct PlayerShellCallbacks
{
    // The device exists: the main display's surfaces are made.
    void (*gfxInited)() = nullptr;
    void (*startMotionSensors)() = nullptr;
    // Reads the gyroscope and device motion into the engine, before the frame's touches.
    void (*updateMotionSensors)() = nullptr;
    // The application delegate's quit handler; without one a quit request exits with status 0.
    void (*quitHandler)() = nullptr;
    // The shut-down is about to destroy the device: the displays' surfaces go first.
    void (*releaseDisplays)() = nullptr;
};
PlayerShellCallbacks& GetPlayerShellCallbacks();
