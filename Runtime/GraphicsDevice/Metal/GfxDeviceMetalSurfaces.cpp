// The Metal device's render surfaces: their textures made from the render texture's format and
// flags, registered under its texture ID, copied, resolved, discarded, named and released.
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
bool IsBacked(const RenderSurfaceMetal& surface)
{
    return (surface.flags & kSurfaceNoStorage) == 0;
}

mtl::MTLTextureRef NewTexture(const mtl::MTLTextureDescriptor& descriptor)
{
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    return device != nullptr ? device->newTextureWithDescriptor(descriptor) : nullptr;
}

// The surface's main texture, registered under its texture ID; the description, for the second
// texture made beside it (nil without the descriptor class).
std::shared_ptr<mtl::MTLTextureDescriptor> CreateSurfaceTextureMetal(RenderSurfaceMetal& surface, uint32_t pixelFormat)
{
    auto descriptor = NewMetalObject<mtl::MTLTextureDescriptor>(kMetalTextureDescriptor);
    surface.mainTexture.reset();
    if (descriptor == nullptr) return nullptr;
    descriptor->textureType = surface.dim == 4       ? mtl::MTLTextureTypeCube
                              : surface.samples < 2 ? mtl::MTLTextureType2D
                                                    : mtl::MTLTextureType2DMultisample;
    descriptor->width = surface.width;
    descriptor->height = surface.height;
    descriptor->depth = 1;
    descriptor->pixelFormat = pixelFormat;
    descriptor->arrayLength = 1;
    descriptor->mipmapLevelCount =
        (surface.flags & kSurfaceMipMaps) != 0 ? CalculateMipMapCount3D(surface.width, surface.height, 1) : 1;
    descriptor->sampleCount = std::clamp(surface.samples, 1, 4);
    surface.mainTexture = NewTexture(*descriptor);
    if (surface.mainTexture == nullptr)
        ErrorString(FormatString("Metal: no texture for a %dx%d render surface of pixel format %u and %d samples",
                                 surface.width, surface.height, pixelFormat, descriptor->sampleCount));
    if (surface.mainTexture != nullptr && surface.textureID != 0)
        RegisterNativeTextureMetal(surface.textureID, surface.mainTexture);
    return descriptor;
}

mtl::MTLTextureRef NewCompanion(const std::shared_ptr<mtl::MTLTextureDescriptor>& made, uint32_t pixelFormat,
                                bool singleSample)
{
    if (made == nullptr) return nullptr;
    mtl::MTLTextureDescriptor copy = *made;
    copy.pixelFormat = pixelFormat;
    if (singleSample)
    {
        copy.sampleCount = 1;
        copy.textureType = mtl::MTLTextureType2D;
    }
    return NewTexture(copy);
}
} // namespace

bool GfxDeviceMetal::CreateRenderColorSurfacePlatform(RenderSurfaceBase* base, uint32_t)
{
    RenderSurfaceMetal* surface = AsSurfaceMetal(base);
    if (surface == nullptr) return false;
    surface->secondTexture.reset();
    if (!IsBacked(*surface)) return true;
    const uint32_t pixelFormat = GetRenderSurfacePixelFormatMetal(surface->format, (surface->flags & kSurfaceSRGB) != 0);
    if (pixelFormat == mtl::MTLPixelFormatInvalid)
    {
        ErrorString(FormatString("Metal: render texture format %d has no Metal colour format", int(surface->format)));
        return false;
    }
    const auto descriptor = CreateSurfaceTextureMetal(*surface, pixelFormat);
    if (surface->mainTexture != nullptr && surface->samples > 1)
        surface->secondTexture = NewCompanion(descriptor, pixelFormat, true);
    return surface->mainTexture != nullptr && (surface->samples < 2 || surface->secondTexture != nullptr);
}

bool GfxDeviceMetal::CreateRenderDepthSurfacePlatform(RenderSurfaceBase* base, uint32_t)
{
    RenderSurfaceMetal* surface = AsSurfaceMetal(base);
    if (surface == nullptr) return false;
    surface->secondTexture.reset();
    if (!IsBacked(*surface) || surface->format == 0) return true;
    const auto descriptor = CreateSurfaceTextureMetal(*surface, mtl::MTLPixelFormatDepth32Float);
    if (surface->mainTexture != nullptr && surface->format == 2)
        surface->secondTexture = NewCompanion(descriptor, mtl::MTLPixelFormatStencil8, false);
    return surface->mainTexture != nullptr && (surface->format != 2 || surface->secondTexture != nullptr);
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceMetal* surface = AsSurfaceMetal(base);
    if (surface == nullptr) return;
    if (surface->textureID != 0) DeleteTexture(surface->textureID);
    surface->mainTexture.reset();
    surface->secondTexture.reset();
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    const RenderSurfaceMetal* from = AsSurfaceMetal(source);
    RenderSurfaceMetal* to = AsSurfaceMetal(destination);
    if (from == nullptr || to == nullptr || from->secondTexture == nullptr) return;
    to->mainTexture = from->secondTexture;
    if (to->textureID != 0) RegisterNativeTextureMetal(to->textureID, to->mainTexture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface != nullptr) surface->loadAction = 2;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    RenderSurfaceMetal* surface = AsSurfaceMetal(base);
    if (surface == nullptr || !IsBacked(*surface)) return;
    const std::string label = name != nullptr ? name : "";
    if (surface->mainTexture != nullptr) surface->mainTexture->setLabel(label);
    if (surface->secondTexture != nullptr) surface->secondTexture->setLabel(label);
}
