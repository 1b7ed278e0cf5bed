#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

// The worker's side of render surfaces, clears and read-backs: client records in, real records
// to the device; read-backs store their answer where the waiting client reads it, then signal.
bool GfxDeviceWorker::RunSurfaceCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    ClientRenderSurface* surface = nullptr;
    RenderSurfaceBase* first = nullptr;
    RenderSurfaceBase* second = nullptr;
    int32_t a = 0, b = 0, c = 0, d = 0;
    uint8_t* result = nullptr;
    switch (command)
    {
    case kGfxCmd_AllocRenderSurface:
    {
        int32_t colorSurface = 0;
        if (!ReadCommandFields(stream, surface, colorSurface)) break;
        surface->realSurface = device.AllocRenderSurface(colorSurface != 0);
        return true;
    }
    case kGfxCmd_DeallocRenderSurface:
        if (!ReadCommandFields(stream, surface)) break;
        if (surface->realSurface != nullptr) device.DeallocRenderSurface(surface->realSurface);
        TOVRA_FREE(kMemGfxDevice, surface);
        return true;
    case kGfxCmd_CreateRenderColorSurfacePlatform:
    case kGfxCmd_CreateRenderDepthSurfacePlatform:
    {
        RenderSurfaceBase description;
        uint32_t createFlags = 0;
        if (!ReadCommandFields(stream, surface, description, createFlags)) break;
        CreateRealSurfacePlatform(device, *surface, description, createFlags);
        return true;
    }
    case kGfxCmd_DestroyRenderSurfacePlatform:
        if (!ReadCommandFields(stream, first)) break;
        if (RealSurfaceOf(first) != nullptr) device.DestroyRenderSurfacePlatform(RealSurfaceOf(first));
        return true;
    case kGfxCmd_CopyRenderSurfaceDesc:
        if (!ReadCommandFields(stream, first, second)) break;
        if (RealSurfaceOf(first) != nullptr && RealSurfaceOf(second) != nullptr)
            device.CopyRenderSurfaceDesc(RealSurfaceOf(first), RealSurfaceOf(second));
        return true;
    case kGfxCmd_SetRenderTargets:
    {
        RenderTargetSetup setup;
        if (!ReadCommandFields(stream, setup)) break;
        device.SetRenderTargets(RealTargetSetup(device, setup));
        return true;
    }
    case kGfxCmd_SetBackBufferColorDepthSurface:
        if (!ReadCommandFields(stream, first, second)) break;
        device.SetBackBufferColorDepthSurface(RealSurfaceOf(first), RealSurfaceOf(second));
        return true;
    case kGfxCmd_ResolveColorSurface:
        if (!ReadCommandFields(stream, first, second)) break;
        device.ResolveColorSurface(RealSurfaceOf(first), RealSurfaceOf(second));
        return true;
    case kGfxCmd_ResolveDepthIntoTexture:
        if (!ReadCommandFields(stream, first, second)) break;
        device.ResolveDepthIntoTexture(RealSurfaceOf(first), RealSurfaceOf(second));
        return true;
    case kGfxCmd_DiscardContents:
        if (!ReadCommandFields(stream, first)) break;
        device.DiscardContents(RealSurfaceOf(first));
        return true;
    case kGfxCmd_SetSurfaceParams:
        if (!ReadCommandFields(stream, first, a, b)) break;
        device.SetRenderSurfaceHint(RealSurfaceOf(first), a, b);
        return true;
    case kGfxCmd_SetRenderSurfaceName:
    {
        if (!ReadCommandFields(stream, first)) break;
        const char* name = ReadName(stream);
        device.SetRenderSurfaceName(RealSurfaceOf(first), name);
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_Clear:
    {
        uint32_t flags = 0, stencil = 0;
        ColorRGBAf color;
        float depth = 0.0f;
        if (!ReadCommandFields(stream, flags, color, depth, stencil)) break;
        device.Clear(flags, color, depth, stencil);
        return true;
    }
    case kGfxCmd_CaptureScreenshot:
    {
        uint8_t* destination = nullptr;
        if (!ReadCommandFields(stream, a, b, c, d, destination, result)) break;
        *result = device.CaptureScreenshot(a, b, c, d, destination) ? 1 : 0;
        m_ReplySemaphore.Signal();
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_ReadbackImage:
    {
        ImageReference* image = nullptr;
        int32_t destX = 0, destY = 0;
        if (!ReadCommandFields(stream, image, a, b, c, d, destX, destY, result)) break;
        *result = device.ReadbackImage(*image, a, b, c, d, destX, destY) ? 1 : 0;
        m_ReplySemaphore.Signal();
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_GrabIntoRenderTexture:
        if (!ReadCommandFields(stream, first, second, a, b, c, d)) break;
        device.GrabIntoRenderTexture(RealSurfaceOf(first), RealSurfaceOf(second), a, b, c, d);
        return true;
    default:
        return false;
    }
    Stop();
    return true;
}
