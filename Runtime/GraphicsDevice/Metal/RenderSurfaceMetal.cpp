#include "Runtime/GraphicsDevice/Metal/RenderSurfaceMetal.h"

#include <algorithm>
#include <new>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/RenderTexture.h"

RenderSurfaceMetal* AllocRenderSurfaceMetal(bool colorSurface)
{
    void* memory = TOVRA_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceMetal));
    auto* surface = new (memory) RenderSurfaceMetal{};
    surface->dim = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void DeallocRenderSurfaceMetal(RenderSurfaceBase* surface)
{
    if (surface == nullptr) return;
    AsSurfaceMetal(surface)->~RenderSurfaceMetal();
    TOVRA_FREE(kMemGfxDevice, surface);
}

uint32_t GetRenderSurfacePixelFormatMetal(int format, bool sRGB)
{
    switch (format)
    {
    case 0:
    case 20: return sRGB ? mtl::MTLPixelFormatBGRA8Unorm_sRGB : mtl::MTLPixelFormatBGRA8Unorm;
    case 2: return mtl::MTLPixelFormatRGBA16Float;
    case 4: return mtl::MTLPixelFormatB5G6R5Unorm;
    case 5: return mtl::MTLPixelFormatABGR4Unorm;
    case 6: return mtl::MTLPixelFormatA1BGR5Unorm;
    case 7: return sRGB ? mtl::MTLPixelFormatRGBA8Unorm_sRGB : mtl::MTLPixelFormatRGBA8Unorm;
    case 8: return mtl::MTLPixelFormatRGB10A2Unorm;
    case 9: return mtl::MTLPixelFormatRG11B10Float;
    case 11: return mtl::MTLPixelFormatRGBA32Float;
    case 12: return mtl::MTLPixelFormatRG32Float;
    case 13: return mtl::MTLPixelFormatRG16Float;
    case 14: return mtl::MTLPixelFormatR32Float;
    case 15: return mtl::MTLPixelFormatR16Float;
    case 16: return sRGB ? mtl::MTLPixelFormatR8Unorm_sRGB : mtl::MTLPixelFormatR8Unorm;
    case 17: return mtl::MTLPixelFormatRGBA32Uint;
    case 18: return mtl::MTLPixelFormatRG32Uint;
    case 19: return mtl::MTLPixelFormatR32Uint;
    default: return mtl::MTLPixelFormatInvalid;
    }
}

RenderSurfaceMetal* CreateUnbackedSurfaceMetal(bool colorSurface, const ShellSurfaceDescMetal& desc)
{
    return InitExternalSurfaceMetal(nullptr, colorSurface, 2, 0, kSurfaceNoStorage, desc);
}

int32_t RegisterExternalTextureMetal(RenderSurfaceBase* surface, const mtl::MTLTextureRef& texture)
{
    int32_t textureID = surface != nullptr ? surface->textureID : 0;
    if (texture != nullptr && textureID == 0 && HasGfxDevice()) textureID = GetGfxDevice().CreateTextureID();
    if (textureID != 0) RegisterNativeTextureMetal(textureID, texture);
    return textureID;
}

RenderSurfaceMetal* InitExternalSurfaceMetal(RenderSurfaceBase* surface, bool colorSurface, int dimension,
                                             int32_t textureID, uint32_t flags, const ShellSurfaceDescMetal& desc)
{
    RenderSurfaceMetal* metal = surface != nullptr ? AsSurfaceMetal(surface) : AllocRenderSurfaceMetal(colorSurface);
    *metal = RenderSurfaceMetal{};
    metal->colorSurface = colorSurface;
    metal->width = desc.width;
    metal->height = desc.height;
    metal->backBuffer = desc.backBuffer;
    if ((flags & kSurfaceNoStorage) != 0)
    {
        metal->samples = 1;
        metal->dim = 2;
        metal->flags = kSurfaceNoStorage;
        return metal;
    }
    metal->textureID = textureID;
    metal->flags = flags;
    metal->dim = dimension;
    metal->samples = std::clamp(desc.samples, 1, 4);
    return metal;
}
