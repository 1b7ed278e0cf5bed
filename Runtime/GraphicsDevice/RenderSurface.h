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
};

enum RenderSurfaceFlags : uint32_t
{
    // Set when the device could not create the surface's storage; the record stays usable.
    kSurfaceCreateFailed = 0x40,
};

enum { kMaxSupportedRenderTargets = 8 };

// What SetRenderTargets makes active.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    uint8_t flags = 0; // bit 4: apply even when equal to the current set-up
    int32_t colorLoadAction = 0;
    int32_t colorStoreAction = 0;
    int32_t depthLoadAction = 0;
    int32_t depthStoreAction = 0;
};
