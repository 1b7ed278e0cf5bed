#pragma once
#include <cstdint>
#include <memory>

#include "Kits/AVFoundation/CVTextureCache.h"

struct RenderSurfaceBase;

enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The request recreateSurface: is made with.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    // 0 or less: the system size.
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

// What every display's surface record has, whatever the rendering API.
struct TovraDisplaySurfaceBase
{
    // What the engine draws into: the multisample buffer, the target texture or the layer's buffer.
    RenderSurfaceBase* engineColorBuffer = nullptr;
    // Without storage when depth is disabled.
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    // Over the layer's buffer, only when rendering goes to a target or a multisample buffer.
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    avf::CVOpenGLESTextureCacheRef cvTextureCache;
    avf::CVOpenGLESTextureRef cvTextureCacheTexture;
    avf::CVPixelBufferRef cvPixelBuffer;
    uint32_t targetW = 0, targetH = 0;
    uint32_t systemW = 0, systemH = 0;
    // 1 or less: none.
    int32_t msaaSamples = 0;
    int32_t useCVTextureCache = 0;
    int32_t srgb = 0;
    int32_t disableDepthAndStencil = 0;
    // Set on the main display once the graphics device exists.
    int32_t allowScreenshot = 0;
    int32_t api = 0;

    virtual ~TovraDisplaySurfaceBase() = default;
};
