#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Textures/RenderTexture.h"

enum : uint8_t
{
    kSurfaceLoadKeep = 0,
    kSurfaceLoadDontCare = 2,
};

// The colour or depth half of a render texture or of the back buffer as the GLES layer sees it.
// textureID holds the engine texture ID (0 for renderbuffer-only storage); glTexture the GL name
// behind it.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    int32_t depth;
    bool invalidateNow;
    uint32_t renderbuffer;
    int32_t formatRow;
    uint32_t stencilRenderbuffer;
    uint32_t glTexture;
};

inline bool IsPlaceholder(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceNoStorage) != 0;
}
