#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"

#include <atomic>
#include <thread>

#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
GfxDevice* s_RealDevice = nullptr;
// Set by the render worker on its thread while the main thread asks.
std::atomic<std::thread::id> s_RealDeviceThread;
int s_ThreadingState = 0;
int s_ThreadingMode = 0;
bool s_LastThreaded = false;

int s_ThreadingRequestOverride = -1;

bool CanRunBehindClient(GfxDeviceRenderer renderer)
{
    switch (int(renderer))
    {
    // The OpenGL ES device is threadable: asked for, it runs behind the client. The Metal device is
    // always made directly.
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
    case 0:
    case 1:
    case 2:
    case 6:
    case 12:
    case 13:
    case 14:
    case 18:
    case 20:
        return true;
    default:
        return false;
    }
}

} // namespace

GfxDeviceRenderer RendererForGraphicsApi(int apiIdentifier)
{
    switch (apiIdentifier)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNull;
    }
}

GfxDevice* CreateGfxDevice(uint32_t flags)
{
    return CreateGfxDeviceFor(GetSelectedRenderingAPI(), GetProcessorCount(), flags);
}

GfxDevice* CreateGfxDeviceFor(int apiIdentifier, int processorCount, uint32_t flags)
{
    GetGlobalCallbacks().beforeGraphicsDeviceCreation.Invoke();
    // The render-thread request is the player's setting, unless a test chose one.
    const PlayerSettings* settings = GetPlayerSettings();
    s_ThreadingMode = s_ThreadingRequestOverride >= 0                          ? s_ThreadingRequestOverride
                      : settings != nullptr && settings->m_MobileMTRendering ? 1
                                                                              : 0;
    const int mode = s_ThreadingMode;
    const bool interactive = !HasCommandLineArgument("batchmode") && !HasCommandLineArgument("automated");
    const bool threaded = mode == 1 || (processorCount > 1 && interactive && mode != 2);
    s_LastThreaded = threaded;
    const GfxDeviceRenderer renderer = RendererForGraphicsApi(apiIdentifier);
    const bool direct = !(mode != 0 && CanRunBehindClient(renderer));
    const uint32_t clientFlags =
        (threaded ? kGfxCreateThreaded : 0u) | (direct ? kGfxCreateDirect : 0u) | flags;
    GfxDevice* device = CreateClientGfxDevice(renderer, clientFlags);
    if (device == nullptr) return nullptr;
    if ((flags & kGfxCreateNotCurrent) == 0) SetGfxDevice(device);
    GetActiveColorSpace();
    AdjustCapsAfterDeviceCreation(GetGraphicsCaps());
    CreateTextureIdMap();
    InitRenderSurfaceMap();
    // The back buffer becomes the active target.
    RenderTexture::SetActive(nullptr, -1, 0);
    return device;
}

GfxThreadableDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, uint32_t)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        return CreateGfxDeviceGLES(renderer, GetFactoryGLProcLookup());
    case kGfxRendererMetal:
        return CreateGfxDeviceMetal();
    default:
        return nullptr;
    }
}

GfxDevice& GetGfxDeviceB()
{
    return GetGfxDevice();
}

GfxDevice& GetRealGfxDevice()
{
    return s_RealDevice != nullptr ? *s_RealDevice : GetGfxDevice();
}

GfxDevice& GetRealGfxDeviceB()
{
    return GetRealGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
    s_RealDeviceThread.store(std::this_thread::get_id());
}

void SetRealGfxDeviceThread()
{
    s_RealDeviceThread.store(std::this_thread::get_id());
}

bool IsRealGfxDeviceThread()
{
    return s_RealDevice == nullptr || s_RealDeviceThread.load() == std::this_thread::get_id();
}

GfxDevice& GetGfxDeviceOfThisThread()
{
    return IsRealGfxDeviceThread() ? GetRealGfxDevice() : GetGfxDevice();
}

int DestroyRealGfxDevice(int value)
{
    if (s_RealDevice == nullptr) return value;
    DeleteObjectWithLabel(s_RealDevice, kMemGfxDevice);
    s_RealDevice = nullptr;
    return 0;
}

void OverrideGfxThreadingRequest(int request)
{
    s_ThreadingRequestOverride = request;
}

bool RendersOnGfxWorkerThread()
{
    return HasGfxDevice() && s_ThreadingState == 1;
}

GfxDeviceThreadScope::GfxDeviceThreadScope() : m_Taken(HasGfxDevice() && !IsRealGfxDeviceThread())
{
    if (m_Taken) GetGfxDevice().AcquireThreadContext();
}

GfxDeviceThreadScope::~GfxDeviceThreadScope()
{
    if (m_Taken) GetGfxDevice().ReleaseThreadContext();
}

void SetGfxThreadingMode(int state)
{
    s_ThreadingState = state;
}

int GetGfxThreadingMode()
{
    return s_ThreadingState;
}

bool GetLastGfxDeviceThreadedDecision()
{
    return s_LastThreaded;
}

void DestroyGfxDevice(GfxDevice* device)
{
    if (device == nullptr) return;
    if (HasGfxDevice() && &GetGfxDevice() == device) SetGfxDevice(nullptr);
    DeleteObjectWithLabel(device, kMemGfxDevice);
    DestroyRenderSurfaceMap();
    DestroyTextureIdMap();
}
