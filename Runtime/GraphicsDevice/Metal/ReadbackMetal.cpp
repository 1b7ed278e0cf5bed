#include "Runtime/GraphicsDevice/Metal/ReadbackMetal.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
const mtl::MTLTextureRef& SourceTexture(const RenderSurfaceMetal& surface)
{
    return surface.secondTexture != nullptr ? surface.secondTexture : surface.mainTexture;
}

// Everything encoded so far has run once this returns.
void CommitAndWait()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.commandBuffer == nullptr) EnsureMetalCommandBuffer();
    if (state.commandBuffer == nullptr || state.commandBuffer->committed()) return;
    state.commandBuffer->commit();
    state.commandBuffer->waitUntilCompleted();
}
} // namespace

int GetReadFormatMetal(uint32_t pixelFormat)
{
    switch (pixelFormat)
    {
    case mtl::MTLPixelFormatRGBA8Unorm:
    case mtl::MTLPixelFormatRGBA8Unorm_sRGB: return kTexFormatRGBA32;
    case mtl::MTLPixelFormatRGBA16Float: return kTexFormatRGBAHalf;
    case mtl::MTLPixelFormatRGBA32Float: return kTexFormatRGBAFloat;
    case mtl::MTLPixelFormatBGRA8Unorm:
    case mtl::MTLPixelFormatBGRA8Unorm_sRGB: return kTexFormatBGRA32;
    default: return 0;
    }
}

void LoadCurrentContentsMetal()
{
    RenderTargetSetup& setup = GetMetalDeviceState().setup;
    if (setup.depth != nullptr) setup.depth->loadAction = 0;
    if (setup.color[0] != nullptr) setup.color[0]->loadAction = 0;
    setup.depthLoadAction = 0;
    setup.colorLoadAction[0] = 0;
}

bool ReadSurfacePixelsMetal(RenderSurfaceBase* base, int x, int y, int width, int height, SurfacePixelsMetal& read)
{
    const RenderSurfaceMetal* surface = AsSurfaceMetal(base);
    const mtl::MTLTextureRef texture = surface != nullptr ? SourceTexture(*surface) : nullptr;
    if (texture == nullptr || texture->sampleCount() > 1)
    {
        ErrorString("Metal: the surface to read has no single-sample texture; nothing is read");
        return false;
    }
    const int textureWidth = int(texture->levelWidth(0)), textureHeight = int(texture->levelHeight(0));
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > textureWidth - width || y > textureHeight - height)
    {
        ErrorString(FormatString("Metal: the rectangle (%d, %d, %d x %d) to read lies outside the %d x %d surface", x, y,
                                 width, height, textureWidth, textureHeight));
        return false;
    }
    const int format = GetReadFormatMetal(texture->pixelFormat());
    if (format == 0)
    {
        ErrorString(FormatString("Metal: pixels of pixel format %u cannot be read into an image",
                                 texture->pixelFormat()));
        return false;
    }
    MetalDeviceState& state = GetMetalDeviceState();
    LoadCurrentContentsMetal();
    if (state.passState == kMetalPassOpen)
    {
        if (state.renderEncoder != nullptr) state.renderEncoder->endEncoding();
        state.renderEncoder.reset();
        // The set-up stays: the next draw opens a pass that loads what was drawn.
        state.passState = kMetalPassPending;
    }
    CommitAndWait();
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    read.bytes.reset(new uint8_t[size_t(height) * size_t(rowBytes)]);
    read.image = ImageReference(width, height, rowBytes, format, read.bytes.get());
    // Surfaces of the screen hold their top row first; render textures their bottom row.
    read.topFirst = surface->backBuffer;
    const int top = read.topFirst ? textureHeight - y - height : y;
    texture->getBytes(read.bytes.get(), size_t(rowBytes),
                      mtl::MTLRegionMake2D(uint32_t(x), uint32_t(top), uint32_t(width), uint32_t(height)), 0);
    return true;
}

void ReplaceCommittedCommandBufferMetal()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.commandBuffer != nullptr && !state.commandBuffer->committed()) return;
    state.commandBuffer = state.commandQueue != nullptr ? state.commandQueue->commandBuffer() : nullptr;
}
