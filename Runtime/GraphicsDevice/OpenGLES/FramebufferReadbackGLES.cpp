#include "Runtime/GraphicsDevice/OpenGLES/FramebufferReadbackGLES.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr int kRowRGBA8 = 3;

bool IsFloatRow(const GLTranslationGLES& translation, int row)
{
    return (translation.GetFormatDesc(row).flags & (kGLFormatFloat | kGLFormatHalf)) != 0;
}

bool IsIntegerRow(const GLTranslationGLES& translation, int row)
{
    return (translation.GetFormatDesc(row).flags & kGLFormatInteger) != 0;
}

bool IsHalfFloatType(uint32_t type)
{
    return type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES;
}
} // namespace

ChannelLayoutGLES GetChannelLayout(const GLTranslationGLES& translation, int row)
{
    switch (translation.GetFormatDesc(row).externalFormat)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL: return {true, 0, false};
    case GL_ALPHA: return {true, 0, true};
    case GL_RED:
    case GL_RED_INTEGER: return {true, 1, false};
    case GL_RG:
    case GL_RG_INTEGER: return {true, 2, false};
    case GL_RGB:
    case GL_RGB_INTEGER: return {true, 3, false};
    case GL_RGBA:
    case GL_RGBA_INTEGER: return {true, 3, true};
    default: return {};
    }
}

bool SourceCoversDestination(const GLTranslationGLES& translation, int sourceRow, int destinationRow)
{
    const ChannelLayoutGLES source = GetChannelLayout(translation, sourceRow);
    const ChannelLayoutGLES destination = GetChannelLayout(translation, destinationRow);
    if (!source.known || !destination.known) return false;
    if ((source.channels == 0 && !source.alpha) || (destination.channels == 0 && !destination.alpha)) return false;
    return source.channels >= destination.channels && (source.alpha || !destination.alpha);
}

bool NeedsResolve(const GraphicsCaps& caps, const GLTranslationGLES& translation, int sourceRow, int sourceSamples,
                  bool sourceIsBackBuffer, int backBufferSamples, int destinationRow)
{
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve) return false;
    if (destinationRow != 0 && caps.hasBlitFramebuffer &&
        IsFloatRow(translation, sourceRow) != IsFloatRow(translation, destinationRow))
        return true;
    return sourceIsBackBuffer ? backBufferSamples > 0 : sourceSamples > 1;
}

GrabPathGLES ChooseGrabPath(const GraphicsCaps& caps, GLContextLevel level, const GLTranslationGLES& translation,
                            const GrabSourceGLES& input, int destinationRow)
{
    GrabSourceGLES source = input;
    if (source.needsResolve)
    {
        const ChannelLayoutGLES from = GetChannelLayout(translation, source.row);
        const ChannelLayoutGLES to = GetChannelLayout(translation, destinationRow);
        const bool covering = from.known && to.known && from.channels >= to.channels && (from.alpha || !to.alpha);
        if (source.wholeSource && (source.row == destinationRow || covering)) return kGrabResolveStraight;
        source.row = destinationRow;
        source.hasTexture = true;
    }
    const bool sourceInteger = IsIntegerRow(translation, source.row);
    if (source.hasTexture && !sourceInteger) return kGrabDrawQuad;
    const bool sameIntegerness = sourceInteger == IsIntegerRow(translation, destinationRow);
    const bool neitherFloat = !IsFloatRow(translation, source.row) && !IsFloatRow(translation, destinationRow);
    if (source.row == destinationRow ||
        (sameIntegerness &&
         (IsDesktopGLLevel(level) || (neitherFloat && SourceCoversDestination(translation, source.row, destinationRow)))))
        return kGrabCopy;
    if (caps.hasBlitFramebuffer && sameIntegerness) return kGrabBlit;
    if (destinationRow == kRowRGBA8) return kGrabReadAndUpload;
    return kGrabUnsupported;
}

ReadbackPlanGLES PlanReadback(GLContextLevel level, const GLTranslationGLES& translation, int imageFormat,
                              int imageWidth, int readWidth, uint32_t readFormat, uint32_t readType)
{
    ReadbackPlanGLES plan;
    uint32_t orderFormat = GL_RGBA;
    bool alwaysConvert = false;
    switch (imageFormat)
    {
    case kTexFormatAlpha8: plan.pixelBytes = 1; orderFormat = GL_ALPHA; break;
    case kTexFormatRGB24: plan.pixelBytes = 3; orderFormat = GL_RGB; break;
    case kTexFormatRGBA32: plan.pixelBytes = 4; break;
    case kTexFormatARGB32: plan.pixelBytes = 4; alwaysConvert = true; break;
    case kTexFormatARGBFloat: plan.pixelBytes = 16; alwaysConvert = true; break;
    case kTexFormatRGB565: plan.pixelBytes = 2; orderFormat = GL_RGB; break;
    case kTexFormatRGBAHalf: plan.pixelBytes = 8; break;
    case kTexFormatRGBAFloat: plan.pixelBytes = 16; break;
    default: return plan;
    }
    plan.supported = true;
    const int row = imageFormat == kTexFormatARGB32 ? 0 : translation.GetTextureFormatRow(imageFormat, false);
    const GLFormatDesc& own = translation.GetFormatDesc(row);
    plan.glFormat = own.externalFormat;
    plan.glType = own.type;
    bool convert = alwaysConvert || row == 0 || plan.glFormat != readFormat || plan.glType != readType ||
                   readWidth != imageWidth || plan.glFormat != orderFormat;
    if (readWidth == imageWidth && !alwaysConvert)
    {
        if (imageFormat == kTexFormatRGBAFloat && IsHalfFloatType(readType)) convert = false;
        if (imageFormat == kTexFormatRGBAHalf && readType == GL_FLOAT && IsDesktopGLLevel(level)) convert = false;
    }
    plan.direct = !convert;
    const bool floatImage = imageFormat == kTexFormatARGBFloat || imageFormat == kTexFormatRGBAHalf ||
                            imageFormat == kTexFormatRGBAFloat;
    const bool floatRead = readType == GL_FLOAT || IsHalfFloatType(readType);
    plan.bufferFormat = floatImage && floatRead ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    return plan;
}

RenderSurfaceGLES* FramebufferGLES::MakeTemporarySurface(int width, int height, int row)
{
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (state == nullptr || state->realDevice == nullptr) return nullptr;
    RenderSurfaceSizeGLES size;
    size.width = width;
    size.height = height;
    RenderSurfaceGLES* surface =
        MakeRenderSurface(m_Api, nullptr, true, 2, state->realDevice->CreateTextureID(), 0, row, 0, size);
    if (surface != nullptr) CreateColorSurface(m_Api, *surface, row);
    return surface;
}

void FramebufferGLES::DestroyTemporarySurface(RenderSurfaceGLES* surface)
{
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (surface == nullptr || state == nullptr || state->contextMap == nullptr) return;
    DestroyRenderSurfaceGLES(*this, *surface, *state->contextMap);
    state->realDevice->DeallocRenderSurface(surface);
}

int FramebufferGLES::SourceRow(const RenderSurfaceGLES& surface) const
{
    return surface.formatRow > 0 ? surface.formatRow : kRowRGBA8;
}

bool FramebufferGLES::NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination)
{
    int backBufferSamples = 0;
    if (source.backBuffer) m_Api.glGetIntegerv(GL_SAMPLES, &backBufferSamples);
    return ::NeedsResolve(m_Api.GetCaps(), *m_Api.translation, SourceRow(source), source.samples, source.backBuffer,
                          backBufferSamples, destination != nullptr ? SourceRow(*destination) : 0);
}

void FramebufferGLES::Resolve(RenderSurfaceGLES* destination, RenderSurfaceGLES* source)
{
    const GraphicsCaps& caps = m_Api.GetCaps();
    if (destination == nullptr || source == nullptr || !caps.hasMultiSample || caps.hasMultiSampleAutoResolve)
        return;
    if (m_Current.depth != nullptr && m_Current.depth->invalidateNow) FlushInvalidateNow();
    // The source is read where it is bound in the current target; a surface that is not bound
    // there is read through its own framebuffer.
    int index = -1;
    for (int i = 0; i < std::min(m_Current.colorCount, 8); ++i)
        if (m_Current.color[i] == source) index = i;
    const GLint from = index >= 0 ? m_Bound : GetColorFramebuffer(source);
    const GLint to = GetColorFramebuffer(destination);
    if (m_Api.GetLevel() == kGLLevelES2 && source->samples > 1 && m_Api.glResolveMultisampleFramebufferAPPLE != nullptr)
    {
        const GLint previousDraw = GetBoundFramebuffer(m_Api, 0);
        const GLint previousRead = GetBoundFramebuffer(m_Api, 1);
        BindFramebuffer(m_Api, 1, from);
        BindFramebuffer(m_Api, 0, to);
        m_Api.glResolveMultisampleFramebufferAPPLE();
        BindFramebuffer(m_Api, 1, previousRead);
        BindFramebuffer(m_Api, 0, previousDraw);
    }
    else
        CopyFramebuffer(m_Api, from, 3 + std::max(index, 0), to, destination->width, destination->height, 0);
    FlushInvalidateNow();
}

void FramebufferGLES::ResolveDepthIntoTexture(RenderSurfaceGLES* surface)
{
    if (surface == nullptr || !m_Api.GetCaps().hasBlitFramebuffer) return;
    BeginRenderPass();
    const GLint from = m_Bound;
    CopyFramebuffer(m_Api, from, 1, GetDepthFramebuffer(surface), surface->width, surface->height, 1);
    SelectTarget(2);
}

void FramebufferGLES::GrabIntoRenderTexture(RenderSurfaceGLES* destination, int x, int y, int width, int height)
{
    RenderSurfaceGLES* source = m_Current.color[0];
    // Grabs land in level 0 of a texture: a destination without one has nowhere to take them.
    if (destination == nullptr || destination->glTexture == 0 || source == nullptr || width <= 0 || height <= 0)
        return;
    const GLTranslationGLES& translation = *m_Api.translation;
    const GLint previousDraw = GetBoundFramebuffer(m_Api, 0);
    const GLint previousRead = GetBoundFramebuffer(m_Api, 1);
    BindFramebuffer(m_Api, 1, previousDraw);

    GrabSourceGLES input;
    input.row = SourceRow(*source);
    input.hasTexture = !source->backBuffer && HasGLTexture(*source) && source->glTexture != 0;
    input.needsResolve = NeedsResolve(*source, destination);
    input.wholeSource = x == 0 && y == 0 && width == source->width && height == source->height;
    const int destinationRow = SourceRow(*destination);
    const GrabPathGLES path = ChooseGrabPath(m_Api.GetCaps(), m_Api.GetLevel(), translation, input, destinationRow);

    RenderSurfaceGLES* temporary = nullptr;
    GLint readFramebuffer = previousDraw;
    if (path == kGrabResolveStraight)
    {
        Resolve(destination, source);
        BindFramebuffer(m_Api, 1, previousRead);
        return;
    }
    if (input.needsResolve)
    {
        temporary = MakeTemporarySurface(source->width, source->height, destinationRow);
        if (temporary != nullptr)
        {
            Resolve(temporary, source);
            readFramebuffer = GetColorFramebuffer(temporary);
            BindFramebuffer(m_Api, 1, readFramebuffer);
            source = temporary;
        }
    }

    switch (path)
    {
    case kGrabCopy:
        BindTexture(m_Api, int32_t(destination->glTexture), 2);
        m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        break;
    case kGrabBlit:
        BlitFramebuffer(m_Api, readFramebuffer, 3, GetColorFramebuffer(destination), 0, RectT<int>(x, y, width, height),
                        RectT<int>(0, 0, width, height), 0);
        break;
    case kGrabReadAndUpload:
    {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        UploadTextureLevel(m_Api, int32_t(destination->glTexture), 2, -1, kRowRGBA8, 0, width, height, 1,
                           int(pixels.size()), pixels.data());
        break;
    }
    case kGrabDrawQuad:
    {
        const GLint target = GetColorFramebuffer(destination);
        BindFramebuffer(m_Api, 0, target);
        BindFramebuffer(m_Api, 1, target);
        BlitQuadGLES* quad = GetBlitQuad();
        if (quad != nullptr && quad->Prepare(1, false))
            quad->DrawRect(source->width, source->height, int32_t(source->glTexture), x, y, width, height,
                           RectT<int>(0, 0, width, height));
        BindFramebuffer(m_Api, 0, previousDraw);
        // The copy program was bound behind the device's back: its next program use must bind again.
        if (DeviceStateGLES* state = GetCurrentDeviceStateGLES(); state != nullptr && state->api == &m_Api)
            state->program = -1;
        break;
    }
    default: ErrorString(FormatString("Unsupported render texture format :%d", destinationRow)); break;
    }
    ForgetAllTextureUnitsGLES();
    BindFramebuffer(m_Api, 1, previousRead);
    DestroyTemporarySurface(temporary);
}

void FramebufferGLES::ReadDefaultFramebuffer(int x, int y, int width, int height, uint8_t* rgba)
{
    const GLint previousDraw = GetBoundFramebuffer(m_Api, 0);
    const GLint previousRead = GetBoundFramebuffer(m_Api, 1);
    // The sample count is the draw framebuffer's; pixels of a multisampled one cannot be read.
    BindFramebuffer(m_Api, 0, m_DefaultFramebuffer);
    GLint samples = 0;
    m_Api.glGetIntegerv(GL_SAMPLES, &samples);
    BindFramebuffer(m_Api, 0, previousDraw);
    GLint readFrom = m_DefaultFramebuffer;
    RenderSurfaceGLES* resolved = nullptr;
    if (samples > 1 && m_Api.GetCaps().hasBlitFramebuffer)
    {
        resolved = MakeTemporarySurface(x + width, y + height, kRowRGBA8);
        if (resolved != nullptr)
        {
            readFrom = GetColorFramebuffer(resolved);
            CopyFramebuffer(m_Api, m_DefaultFramebuffer, 3, readFrom, x + width, y + height, 0);
        }
    }
    BindFramebuffer(m_Api, 1, readFrom);
    m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    BindFramebuffer(m_Api, 1, previousRead);
    DestroyTemporarySurface(resolved);
}

bool FramebufferGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    if (!image.IsValid()) return false;
    // The rectangle comes from scripts: it must fit the image where it is written.
    if (width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX > image.GetWidth() - width ||
        destY > image.GetHeight() - height)
    {
        ErrorString(FormatString("ReadPixels: the rectangle (%d x %d at %d, %d) does not fit the %d x %d image",
                                 width, height, destX, destY, image.GetWidth(), image.GetHeight()));
        return false;
    }
    const GraphicsCaps& caps = m_Api.GetCaps();
    const GLTranslationGLES& translation = *m_Api.translation;
    const int format = image.GetFormat();
    const bool floatImage = format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat;
    uint32_t readFormat = GL_RGBA;
    uint32_t readType = floatImage ? (m_Api.GetLevel() == kGLLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT)
                                   : GL_UNSIGNED_BYTE;
    const GLint previousRead = GetBoundFramebuffer(m_Api, 1);
    BindFramebuffer(m_Api, 1, GetBoundFramebuffer(m_Api, 0));
    RenderSurfaceGLES* source = m_Pending.color[0];
    if (source != nullptr && source->formatRow == 0) source->formatRow = kRowRGBA8;
    RenderSurfaceGLES* temporary = nullptr;
    if (source != nullptr && NeedsResolve(*source, nullptr))
    {
        temporary = MakeTemporarySurface(source->width, source->height,
                                         source->backBuffer ? translation.GetRenderTextureFormatRow(
                                                                  caps.defaultRenderTextureFormat, false)
                                                            : SourceRow(*source));
        if (temporary != nullptr)
        {
            Resolve(temporary, source);
            BindFramebuffer(m_Api, 1, GetColorFramebuffer(temporary));
        }
    }
    if (caps.hasImplementationColorRead)
    {
        GLint value = 0;
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &value);
        readFormat = uint32_t(value);
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &value);
        readType = uint32_t(value);
    }
    const ReadbackPlanGLES plan =
        PlanReadback(m_Api.GetLevel(), translation, format, image.GetWidth(), width, readFormat, readType);
    if (plan.supported)
    {
        uint8_t* destination = image.GetImageData() + int64_t(destY) * image.GetRowBytes() + int64_t(destX) * plan.pixelBytes;
        if (plan.direct)
            m_Api.glReadPixels(x, y, width, height, plan.glFormat, plan.glType, destination);
        else
        {
            const bool floats = plan.bufferFormat == kTexFormatRGBAFloat;
            const int bufferPixel = floats ? 16 : 4;
            std::vector<uint8_t> buffer(size_t(width) * size_t(height) * size_t(bufferPixel));
            m_Api.glReadPixels(x, y, width, height, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE, buffer.data());
            const ImageReference from(width, height, width * bufferPixel, plan.bufferFormat, buffer.data());
            ImageReference to(width, height, image.GetRowBytes(), format, destination);
            BlitImageInto(from, to, kImageBlitCopy);
        }
    }
    BindFramebuffer(m_Api, 1, previousRead);
    DestroyTemporarySurface(temporary);
    return plan.supported;
}
