#pragma once
#include <cstdint>

// The part of a render surface every device shares. Devices append their own fields and report the
// whole size through GfxDevice::GetRenderSurfaceStructSize; records are allocated zero-filled.
struct RenderSurfaceBase
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    int32_t samples;
    int32_t format;
    int32_t dim;
    uint32_t flags;
    bool colorSurface;
    bool backBuffer;
    // Pending actions for the next binding only (load 2: the contents need not be loaded); the
    // binding code copies them into the set-up and resets them to 0.
    uint8_t loadAction;
    uint8_t storeAction;
};

enum RenderSurfaceFlags : uint32_t
{
    // Set when the device could not create the surface's storage; the record stays usable.
    kSurfaceCreateFailed = 0x40,
};

enum
{
    kMaxSupportedRenderTargets = 8
};

// What SetRenderTargets makes active.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    // 1 colour and 2 depth contents need not be loaded (a bound anti-aliased target is then
    // resolved even when it stays bound), 16 apply even when equal to the current set-up.
    uint8_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// Moves the pending load and store actions of the set-up's surfaces into the set-up, so that each
// applies to exactly one binding.
inline void TakePendingSurfaceActions(RenderTargetSetup& setup)
{
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (RenderSurfaceBase* surface = setup.color[i])
        {
            setup.colorLoadAction[i] = surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            surface->loadAction = surface->storeAction = 0;
        }
    if (RenderSurfaceBase* surface = setup.depth)
    {
        setup.depthLoadAction = surface->loadAction;
        setup.depthStoreAction = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
}
