// The Metal device's read-backs: the screen into RGBA bytes, the current target into an engine
// image, and a rectangle of it into a render texture (on the GPU when the formats agree).
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/ReadbackMetal.h"
#include "Runtime/Image/Image.h"

namespace
{
// The read pixels, bottom row first, converted into the destination.
void BlitBottomFirst(SurfacePixelsMetal& read, ImageReference& destination)
{
    if (read.topFirst) read.image.FlipImageY();
    BlitImageInto(read.image, destination, kImageBlitCopy);
}
} // namespace

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    if (rgbaDestination == nullptr) return false;
    SurfacePixelsMetal read;
    if (!ReadSurfacePixelsMetal(&GetMetalDeviceState().backBufferColor, x, y, width, height, read)) return false;
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, rgbaDestination);
    BlitBottomFirst(read, destination);
    ReplaceCommittedCommandBufferMetal();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    // The rectangle comes from scripts: it must fit the image where it is written.
    if (!image.IsValid() || width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX > image.GetWidth() - width ||
        destY > image.GetHeight() - height)
    {
        ErrorString(FormatString("ReadPixels: the rectangle (%d x %d at %d, %d) does not fit the %d x %d image", width,
                                 height, destX, destY, image.GetWidth(), image.GetHeight()));
        return false;
    }
    SurfacePixelsMetal read;
    if (!ReadSurfacePixelsMetal(GetMetalDeviceState().setup.color[0], x, y, width, height, read)) return false;
    uint8_t* at = image.GetRowPtr(destY) + int64_t(destX) * GetBytesFromTextureFormat(image.GetFormat());
    ImageReference destination(width, height, image.GetRowBytes(), image.GetFormat(), at);
    BlitBottomFirst(read, destination);
    GetMetalDeviceState().passState = kMetalPassPending;
    ReplaceCommittedCommandBufferMetal();
    InvalidateState();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y, int width,
                                           int height)
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.passState != kMetalPassOpen || state.renderEncoder == nullptr) return;
    const RenderSurfaceMetal* destinationSurface = AsSurfaceMetal(color);
    RenderSurfaceMetal* sourceSurface = AsSurfaceMetal(state.setup.color[0]);
    const mtl::MTLTextureRef destination = destinationSurface != nullptr ? destinationSurface->mainTexture : nullptr;
    const mtl::MTLTextureRef source = sourceSurface == nullptr ? nullptr
                                      : sourceSurface->secondTexture != nullptr ? sourceSurface->secondTexture
                                                                                : sourceSurface->mainTexture;
    if (source == nullptr || destination == nullptr || source->sampleCount() > 1 || destination->sampleCount() > 1)
    {
        ErrorString("Metal: a grab needs single-sample textures to read and to write; nothing is copied");
        return;
    }
    // Scripts give the rectangle: it must lie in the target and fit the destination at its origin.
    const int sourceWidth = int(source->levelWidth(0)), sourceHeight = int(source->levelHeight(0));
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > sourceWidth - width || y > sourceHeight - height ||
        width > int(destination->levelWidth(0)) || height > int(destination->levelHeight(0)))
    {
        ErrorString(FormatString("Metal: the grab of (%d, %d, %d x %d) does not fit the %d x %d target or the %u x %u "
                                 "texture; nothing is copied",
                                 x, y, width, height, sourceWidth, sourceHeight, destination->levelWidth(0),
                                 destination->levelHeight(0)));
        return;
    }
    LoadCurrentContentsMetal();
    if (source->pixelFormat() == destination->pixelFormat())
    {
        // On the GPU, after the pass so far: no wait.
        state.renderEncoder->endEncoding();
        state.renderEncoder.reset();
        const int top = sourceSurface->backBuffer ? sourceHeight - y - height : y;
        if (const mtl::MTLBlitCommandEncoderRef blit =
                state.commandBuffer != nullptr ? state.commandBuffer->blitCommandEncoder() : nullptr)
        {
            blit->copyFromTexture(source, 0, 0, mtl::MTLOrigin{uint32_t(x), uint32_t(top), 0},
                                  mtl::MTLSize{uint32_t(width), uint32_t(height), 1}, destination, 0, 0,
                                  mtl::MTLOrigin{0, 0, 0});
            blit->endEncoding();
        }
    }
    else
    {
        const int format = GetReadFormatMetal(destination->pixelFormat());
        SurfacePixelsMetal read;
        if (format == 0)
            ErrorString(FormatString("Metal: a grab cannot write pixel format %u; nothing is copied",
                                     destination->pixelFormat()));
        else if (ReadSurfacePixelsMetal(sourceSurface, x, y, width, height, read))
        {
            // In the destination's format, rows in the order the GPU copy leaves them.
            Image converted(width, height, format);
            BlitImageInto(read.image, converted, kImageBlitCopy);
            destination->replaceRegion(mtl::MTLRegionMake2D(0, 0, uint32_t(width), uint32_t(height)), 0, 0,
                                       converted.GetImageData(), size_t(converted.GetRowBytes()),
                                       size_t(converted.GetRowBytes()) * size_t(height));
            ReplaceCommittedCommandBufferMetal();
        }
    }
    state.passState = kMetalPassPending;
    InvalidateState();
}
