#include "Classes/Tovra/MetalHelper.h"

#include <cassert>

#include "Classes/Tovra/GlesHelper.h"
#include "EngineShell/DisplaySurfaces.h"
#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"
#include "Runtime/Capture/ScreenshotCapture.h"

namespace
{
uint32_t ColourFormatOf(const TovraDisplaySurfaceMTL* surface)
{
    return surface->srgb ? mtl::MTLPixelFormatBGRA8Unorm_sRGB : mtl::MTLPixelFormatBGRA8Unorm;
}

mtl::MTLTextureRef NewTexture(const TovraDisplaySurfaceMTL* surface, uint32_t format, int samples)
{
    if (surface->device == nullptr) return nullptr;
    mtl::MTLTextureDescriptor descriptor =
        mtl::MTLTextureDescriptor::texture2DDescriptor(format, int(surface->targetW), int(surface->targetH), false);
    if (samples > 1)
    {
        descriptor.textureType = mtl::MTLTextureType2DMultisample;
        descriptor.sampleCount = samples;
    }
    return surface->device->newTextureWithDescriptor(descriptor);
}
} // namespace

void InitRenderingMTL()
{
    SupportsMultisample = true;
}

void CreateSystemSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->systemColorRB.reset();
    mtl::CAMetalLayer* layer = surface->layer;
    if (layer == nullptr) return;
    layer->presentsWithTransaction = false;
    layer->drawsAsynchronously = true;
    const float black[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) layer->backgroundColor[i] = black[i];
    layer->device = surface->device;
    layer->pixelFormat = ColourFormatOf(surface);
    layer->framebufferOnly = false;
    layer->drawableWidth = int(surface->systemW);
    layer->drawableHeight = int(surface->systemH);
    surface->colorFormat = layer->pixelFormat;
}

void DestroySystemSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->systemColorRB.reset();
}

void CreateTargetSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    DestroyTargetSurfaceMTL(surface);
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache)
    {
        // Texture-cache targets are plain textures here, as with OpenGL ES.
        surface->targetColorRT = NewTexture(surface, ColourFormatOf(surface), 1);
        if (surface->targetColorRT != nullptr) surface->targetColorRT->label = "targetColorRT";
    }
    if (surface->msaaSamples > 1)
    {
        surface->targetAAColorRT = NewTexture(surface, ColourFormatOf(surface), surface->msaaSamples);
        if (surface->targetAAColorRT != nullptr) surface->targetAAColorRT->label = "targetAAColorRT";
    }
}

void DestroyTargetSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->targetColorRT.reset();
    surface->targetAAColorRT.reset();
    surface->cvTextureCacheTexture.reset();
    surface->cvPixelBuffer.reset();
    surface->cvTextureCache.reset();
}

void CreateDepthSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    // Made whatever the depth setting says: the render passes always name both.
    surface->depthRB = NewTexture(surface, mtl::MTLPixelFormatDepth32Float, surface->msaaSamples);
    surface->stencilRB = NewTexture(surface, mtl::MTLPixelFormatStencil8, surface->msaaSamples);
}

void DestroyDepthSurfaceMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->depthRB.reset();
    surface->stencilRB.reset();
}

void CreateEngineBuffersMTL(TovraDisplaySurfaceMTL* surface)
{
    const DisplaySurfaceDesc target = DisplaySurfaceDesc::Of(surface->targetW, surface->targetH, surface->msaaSamples);
    const DisplaySurfaceDesc system = DisplaySurfaceDesc::Of(surface->systemW, surface->systemH, 1);
    if (surface->targetAAColorRT != nullptr)
        surface->engineColorBuffer =
            CreateColorSurfaceMTL(surface->engineColorBuffer, surface->targetAAColorRT, surface->targetColorRT, target);
    else if (surface->targetColorRT != nullptr)
        surface->engineColorBuffer = CreateColorSurfaceMTL(surface->engineColorBuffer, surface->targetColorRT, nullptr, target);
    else
        surface->engineColorBuffer = CreateUnbackedRenderSurface(surface->engineColorBuffer, true, system);
    surface->engineDepthBuffer = CreateDepthSurfaceMTL(surface->engineDepthBuffer, surface->depthRB, surface->stencilRB, target);
    if (surface->targetColorRT != nullptr)
    {
        surface->systemColorBuffer = CreateUnbackedRenderSurface(surface->systemColorBuffer, true, system);
        surface->systemDepthBuffer = CreateUnbackedRenderSurface(surface->systemDepthBuffer, false, system);
    }
    else
    {
        DestroyRenderSurface(surface->systemColorBuffer);
        DestroyRenderSurface(surface->systemDepthBuffer);
    }
}

void DestroyEngineBuffersMTL(TovraDisplaySurfaceMTL* surface)
{
    DestroyRenderSurface(surface->engineColorBuffer);
    DestroyRenderSurface(surface->systemColorBuffer);
    DestroyRenderSurface(surface->engineDepthBuffer);
    DestroyRenderSurface(surface->systemDepthBuffer);
}

void StartFrameRenderingMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->drawable.reset();
    if (surface->layer != nullptr) surface->drawable = surface->layer->nextDrawable();
    if (surface->drawable == nullptr) return;
    surface->systemColorRB = surface->drawable->texture();
    if (surface->systemColorRB == nullptr)
    {
        OnDisplaySurfaceGone(surface->engineColorBuffer, surface->engineDepthBuffer);
        return;
    }
    const DisplaySurfaceDesc target = DisplaySurfaceDesc::Of(surface->targetW, surface->targetH, surface->msaaSamples);
    const DisplaySurfaceDesc system = DisplaySurfaceDesc::Of(surface->systemW, surface->systemH, 1);
    if (surface->targetColorRT != nullptr)
        surface->systemColorBuffer =
            CreateColorSurfaceMTL(surface->systemColorBuffer, surface->systemColorRB, nullptr, system);
    else
        surface->engineColorBuffer = CreateColorSurfaceMTL(
            surface->engineColorBuffer,
            surface->targetAAColorRT != nullptr ? surface->targetAAColorRT : surface->systemColorRB,
            surface->targetAAColorRT != nullptr ? surface->systemColorRB : nullptr, target);
}

void EndFrameRenderingMTL(TovraDisplaySurfaceMTL* surface)
{
    surface->systemColorRB.reset();
    surface->drawable.reset();
}

void PreparePresentMTL(TovraDisplaySurfaceMTL* surface)
{
    if (surface->allowScreenshot && IsScreenshotPending())
    {
        SetScreenshotTarget(surface->engineColorBuffer, surface->engineDepthBuffer);
        CapturePendingScreenshot();
    }
    if (surface->targetColorRT != nullptr)
    {
        assert(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0 &&
               "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToSystemSurface(surface->engineColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
}

void PresentMTL(TovraDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr) return;
    if (const mtl::MTLCommandBufferRef buffer = MetalCurrentCommandBuffer()) buffer->presentDrawable(surface->drawable);
}
