#pragma once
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
