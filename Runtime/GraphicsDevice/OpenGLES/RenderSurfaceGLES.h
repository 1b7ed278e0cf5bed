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

// A surface is stored in a GL texture when it names a texture and has no renderbuffer.
inline bool HasGLTexture(const RenderSurfaceGLES& surface)
{
    return surface.textureID != 0 && surface.renderbuffer == 0;
}

enum : uint32_t
{
    // Storage may come from an outside provider (see SetSurfaceStorageProviderGLES).
    kSurfaceExternalStorage = 0x400,
};

class GLApiGLES;

struct RenderSurfaceSizeGLES
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    bool backBuffer = false;
};

// Fills a surface record (allocated through the current device when out is null). A placeholder
// (kSurfaceNoStorage) keeps only its size and colour flag. A surface stored in a texture gets its
// texture record, with a GL name, in the texture ID map.
RenderSurfaceGLES* MakeRenderSurface(GLApiGLES& api, RenderSurfaceGLES* out, bool isColour, int dimension,
                                     int32_t textureID, uint32_t renderbuffer, int formatRow, uint32_t flags,
                                     const RenderSurfaceSizeGLES& size);
// The same from a native GL internal format (unknown formats read as RGBA8).
RenderSurfaceGLES* MakeRenderSurfaceFromInternalFormat(GLApiGLES& api, RenderSurfaceGLES* out, bool isColour,
                                                       int dimension, int32_t textureID, uint32_t renderbuffer,
                                                       uint32_t internalFormat, uint32_t flags,
                                                       const RenderSurfaceSizeGLES& size);
// Store the row, clamp the samples and give the surface storage (placeholders get none). A
// single-sampled shadow-map depth texture also gets less-or-equal depth comparison.
void CreateColorSurface(GLApiGLES& api, RenderSurfaceGLES& surface, int formatRow);
void CreateDepthSurface(GLApiGLES& api, RenderSurfaceGLES& surface, int formatRow);
// A texture (the full chain with mip maps; bilinear and clamped in 2D) or a renderbuffer, with a
// separate stencil renderbuffer where packed depth-stencil is missing.
void AllocateSurfaceStorage(GLApiGLES& api, RenderSurfaceGLES& surface);

// An outside provider may take over the storage of surfaces flagged kSurfaceExternalStorage; it
// answers true when it did. Null (the default) means none.
using SurfaceStorageProviderGLES = bool (*)(RenderSurfaceGLES& surface);
void SetSurfaceStorageProviderGLES(SurfaceStorageProviderGLES provider);
