#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/RenderSurface.h"

// Surface flag bits the GLES layer reads (kSurfaceCreateFailed doubles as "no storage").
enum : uint32_t
{
    kSurfaceHasMipMaps = 1u << 1,
    kSurfaceSRGB = 1u << 2,
    kSurfaceShadowMap = 1u << 3,
    kSurfacePlaceholder = kSurfaceCreateFailed,
    kSurfaceGenerateMips = 1u << 7,
    kSurfaceExternalStorage = 1u << 10,
};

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
    return surface == nullptr || (surface->flags & kSurfacePlaceholder) != 0;
}
