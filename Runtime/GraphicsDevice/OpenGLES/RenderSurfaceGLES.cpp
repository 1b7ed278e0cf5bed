#include "Runtime/GraphicsDevice/OpenGLES/RenderSurfaceGLES.h"

#include <algorithm>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/Image/Image.h"

namespace
{
SurfaceStorageProviderGLES s_StorageProvider = nullptr;

constexpr int kStencilRow = 31;

// The texture record of a surface stored in a texture, with its GL name made on first use.
TextureGLES* EnsureSurfaceTexture(GLApiGLES& api, RenderSurfaceGLES& surface)
{
    if (!HasGLTexture(surface)) return nullptr;
    TextureGLES* record = GetOrCreateTextureGLES(surface.textureID);
    if (record == nullptr) return nullptr;
    if (record->texture == 0)
    {
        record->texture = GLuint(GenTexture(api));
        record->target = surface.dim != 0 ? surface.dim : 2;
    }
    surface.glTexture = record->texture;
    return record;
}

void ClampSamples(const GLApiGLES& api, RenderSurfaceGLES& surface)
{
    const int maximum = std::max(api.GetCaps().maxAntiAliasing, 1);
    surface.samples = std::clamp(surface.samples, 1, maximum);
}
} // namespace

void SetSurfaceStorageProviderGLES(SurfaceStorageProviderGLES provider)
{
    s_StorageProvider = provider;
}

RenderSurfaceGLES* MakeRenderSurface(GLApiGLES& api, RenderSurfaceGLES* out, bool isColour, int dimension,
                                     int32_t textureID, uint32_t renderbuffer, int formatRow, uint32_t flags,
                                     const RenderSurfaceSizeGLES& size)
{
    if (out == nullptr)
    {
        DeviceStateGLES* state = GetCurrentDeviceStateGLES();
        if (state == nullptr || state->realDevice == nullptr) return nullptr;
        out = static_cast<RenderSurfaceGLES*>(state->realDevice->AllocRenderSurface(isColour));
        if (out == nullptr) return nullptr;
    }
    *out = RenderSurfaceGLES();
    out->colorSurface = isColour;
    out->width = size.width;
    out->height = size.height;
    out->backBuffer = size.backBuffer;
    if ((flags & kSurfaceNoStorage) != 0)
    {
        out->samples = 1;
        out->dim = 2;
        out->depth = 1;
        out->flags = kSurfaceNoStorage;
        return out;
    }
    out->textureID = textureID;
    out->flags = flags;
    out->dim = dimension;
    out->depth = size.depth;
    out->samples = size.samples;
    ClampSamples(api, *out);
    out->renderbuffer = renderbuffer;
    out->formatRow = formatRow;
    EnsureSurfaceTexture(api, *out);
    return out;
}

RenderSurfaceGLES* MakeRenderSurfaceFromInternalFormat(GLApiGLES& api, RenderSurfaceGLES* out, bool isColour,
                                                       int dimension, int32_t textureID, uint32_t renderbuffer,
                                                       uint32_t internalFormat, uint32_t flags,
                                                       const RenderSurfaceSizeGLES& size)
{
    const int row = api.translation != nullptr ? api.translation->GetRowForInternalFormat(internalFormat) : 3;
    return MakeRenderSurface(api, out, isColour, dimension, textureID, renderbuffer, row, flags, size);
}

void AllocateSurfaceStorage(GLApiGLES& api, RenderSurfaceGLES& surface)
{
    const GraphicsCaps& caps = api.GetCaps();
    TextureGLES* record = EnsureSurfaceTexture(api, surface);
    if (record == nullptr)
    {
        if (surface.renderbuffer == 0)
            surface.renderbuffer =
                CreateRenderbuffer(api, surface.samples, surface.formatRow, surface.width, surface.height);
        const uint32_t rowFlags = api.translation->GetFormatDesc(surface.formatRow).flags;
        const bool depthStencil = (rowFlags & kGLFormatDepth) != 0 && (rowFlags & kGLFormatStencil) != 0;
        if (caps.hasRenderTargetStencil && !caps.hasPackedDepthStencil && depthStencil &&
            surface.stencilRenderbuffer == 0)
            surface.stencilRenderbuffer =
                CreateRenderbuffer(api, surface.samples, kStencilRow, surface.width, surface.height);
        return;
    }
    if ((surface.flags & kSurfaceExternalStorage) != 0 && s_StorageProvider != nullptr && s_StorageProvider(surface))
        return;
    const int dimension = surface.dim != 0 ? surface.dim : 2;
    int mips = 1;
    if ((surface.flags & kSurfaceMipMaps) != 0)
        mips = CalculateMipMapCount3D(surface.width, surface.height, dimension == 3 ? surface.depth : 1);
    AllocateTexture(api, int32_t(record->texture), dimension, surface.formatRow, mips, surface.width, surface.height,
                    std::max(surface.depth, 1));
    if (dimension == 2)
        SetTextureParams(api, int32_t(record->texture), 2, 1, 1, 1, 0.0f, mips > 1, 1, 2);
    ForgetAllTextureUnitsGLES();
}

namespace
{
void CreateSurface(GLApiGLES& api, RenderSurfaceGLES& surface, int formatRow)
{
    surface.formatRow = formatRow;
    ClampSamples(api, surface);
    EnsureSurfaceTexture(api, surface);
    if (!IsPlaceholder(&surface)) AllocateSurfaceStorage(api, surface);
}
} // namespace

void CreateColorSurface(GLApiGLES& api, RenderSurfaceGLES& surface, int formatRow)
{
    CreateSurface(api, surface, formatRow);
}

void CreateDepthSurface(GLApiGLES& api, RenderSurfaceGLES& surface, int formatRow)
{
    CreateSurface(api, surface, formatRow);
    const GraphicsCaps& caps = api.GetCaps();
    if (!HasGLTexture(surface) || surface.glTexture == 0 || (surface.flags & kSurfaceShadowMap) == 0) return;
    if (surface.samples > 1 && !caps.hasMultisampleTexture) return;
    const int dimension = surface.dim != 0 ? surface.dim : 2;
    const GLenum target = api.translation->GetTextureTarget(dimension);
    BindTexture(api, int32_t(surface.glTexture), dimension);
    api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    api.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    ForgetAllTextureUnitsGLES();
}
