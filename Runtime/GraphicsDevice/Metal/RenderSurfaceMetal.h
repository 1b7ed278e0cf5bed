#pragma once
#include <cstdint>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"

// A render surface over Metal textures (its flags are the render texture's, RenderTexture.h): the main texture (the colour texture, multisampled when
// samples > 1, or the depth texture) and the second (a multisampled colour surface's single-sample
// resolve texture; a depth surface's separate stencil texture). Both are held strongly.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    mtl::MTLTextureRef mainTexture;
    mtl::MTLTextureRef secondTexture;
};

inline RenderSurfaceMetal* AsSurfaceMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Records made and freed as objects (the textures are references), for the device and the shell.
RenderSurfaceMetal* AllocRenderSurfaceMetal(bool colorSurface);
void DeallocRenderSurfaceMetal(RenderSurfaceBase* surface);

// The pixel format of a colour surface of a render-texture format (0, Invalid, for the depth and
// shadow-map formats and those Metal has none for).
uint32_t GetRenderSurfacePixelFormatMetal(int format, bool sRGB);

// What the shell says of a texture it wraps: size, samples, whether it is the screen's.
struct ShellSurfaceDescMetal
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    bool backBuffer = false;
};

// The shell's surfaces. An unbacked surface: a new record of the description's size, one sample,
// two-dimensional, without storage (flags 0x40).
RenderSurfaceMetal* CreateUnbackedSurfaceMetal(bool colorSurface, const ShellSurfaceDescMetal& desc);
// The surface's texture ID (a new one from the current device for a texture and a surface without
// one; 0 with no device), now standing for the texture. 0 without a surface and a texture.
int32_t RegisterExternalTextureMetal(RenderSurfaceBase* surface, const mtl::MTLTextureRef& texture);
// The surface (allocated when none is given) described for the shell: unbacked when the flags hold
// 0x40, else with the texture ID, flags, dimension, size and 1 to 4 samples. The shell puts its
// textures in it.
RenderSurfaceMetal* InitExternalSurfaceMetal(RenderSurfaceBase* surface, bool colorSurface, int dimension,
                                             int32_t textureID, uint32_t flags, const ShellSurfaceDescMetal& desc);
