#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDevice.h"

// Creation flags.
enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 0x1,
    kGfxCreatePassedOn = 0x2,
    kGfxCreateDirect = 0x4,
    kGfxCreateClientOnly = 0x8,
    kGfxCreateWorkerWithoutThread = 0x10,
    kGfxCreateNotCurrent = 0x20,
};

// The shell's start-up request: the renderer from the selected graphics API, created directly
// on the calling thread, made current (unless 0x20) and followed by the post-creation steps.
// Null when no device could be made.
GfxDevice* CreateGfxDevice(uint32_t flags);
// The same decision for a given API identifier (2 ES 2, 3 ES 3, 4 Metal) and processor count.
GfxDevice* CreateGfxDeviceFor(int apiIdentifier, int processorCount, uint32_t flags);
// The renderer code for a shell API identifier: 2 -> 8, 3 -> 11, 4 -> 16, else 4.
GfxDeviceRenderer RendererForGraphicsApi(int apiIdentifier);

// The device for a renderer code (8, 11, 17 the OpenGL ES device; 16 the Metal device, null when
// the shell has no Metal device); null for any other code or when the device cannot start.
GfxThreadableDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);
// The client factory (Threaded/GfxDeviceClient.cpp): with kGfxCreateDirect the real device itself;
// otherwise a threaded client (kGfxCreateThreaded) or a client without thread over a render worker
// that makes the real device. Null when the device cannot be made, and for kGfxCreateNotCurrent
// without kGfxCreateClientOnly (no worker would be made to start).
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);

GfxDevice& GetGfxDeviceB();
GfxDevice& GetRealGfxDeviceB();
// The device a render worker executes on; null without a worker.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThread();
bool IsRealGfxDeviceThread();
// The device a caller on this thread draws through: the executing device on its own thread (a
// render worker's, or its callbacks), else the current one.
GfxDevice& GetGfxDeviceOfThisThread();
// Destroys the executing device and answers 0 when one exists; otherwise answers value.
int DestroyRealGfxDevice(int value);
// The threading request of the next CreateGfxDevice in place of the player setting (-1: the
// setting again). Tests choose the client without thread (2) in process this way.
void OverrideGfxThreadingRequest(int request);
// 0 direct, 1 threaded client, 2 client without thread.
void SetGfxThreadingMode(int mode);
// Whether a render worker thread executes the current device's commands.
bool RendersOnGfxWorkerThread();

// Held by engine code outside the device that calls the graphics API itself: a thread other than
// the device's takes the graphics context from the render worker for the scope (the current
// device's AcquireThreadContext, nested). Nothing to do on the device's own thread.
class GfxDeviceThreadScope
{
public:
    GfxDeviceThreadScope();
    ~GfxDeviceThreadScope();
    GfxDeviceThreadScope(const GfxDeviceThreadScope&) = delete;
    GfxDeviceThreadScope& operator=(const GfxDeviceThreadScope&) = delete;

private:
    bool m_Taken;
};
int GetGfxThreadingMode();
// Whether the last CreateGfxDevice decided on a threaded device (passed on as bit 0x1).
bool GetLastGfxDeviceThreadedDecision();

// Shut-down: clears the current device and destroys it.
void DestroyGfxDevice(GfxDevice* device);
