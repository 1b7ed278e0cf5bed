#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"
#include "Runtime/Textures/MipLevelPixels.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// What reading a pixel answers when there is none to read.
const ColorRGBAf kFallbackPixel(1.0f, 1.0f, 1.0f, 1.0f);
bool s_ScreenReadAllowed = true;

std::string UndefinedImageMessage(const char* operation, const SharedTextureData* data)
{
    const int last = data != nullptr ? data->GetImageCount() - 1 : -1;
    return std::string(operation) + " called on an undefined image (valid values are 0 - " + std::to_string(last);
}

bool IsReadPixelsFormat(int format, GfxDeviceRenderer renderer)
{
    switch (format)
    {
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    case kTexFormatAlpha8:
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
               renderer == kGfxRendererMetal;
    default:
        return false;
    }
}
} // namespace

bool IsScreenReadAllowed()
{
    return s_ScreenReadAllowed;
}

void SetScreenReadAllowed(bool allowed)
{
    s_ScreenReadAllowed = allowed;
}

const char* GetScriptReadPixelsRefusal(const Texture2D& texture, std::string& storage)
{
    if (!texture.IsReadable())
    {
        storage = std::string("Texture '") + texture.GetName() +
                  "' is not readable, the texture memory can not be accessed from scripts. You can make the "
                  "texture readable in the Texture Import Settings.";
        return storage.c_str();
    }
    if (!IsScreenReadAllowed())
        return "Reading from the screen is not allowed when you have used a downloaded texture without proper "
               "crossdomain.xml authorization";
    return nullptr;
}

bool Texture2D::CheckPixelAccess() const
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    std::string message;
    if (m_TexData != nullptr)
        message = std::string("Texture '") + GetName() + "' is degenerate (dimensions " +
                  std::to_string(m_TexData->GetWidth()) + "x" + std::to_string(m_TexData->GetHeight()) + ")";
    else if (m_IsReadable)
        message = std::string("Texture '") + GetName() + "' has no data";
    else
        message = std::string("Texture '") + GetName() +
                  "' is not readable, the texture memory can not be accessed from scripts. You can make the "
                  "texture readable in the Texture Import Settings.";
    WriteLogMessageOnce(message, kLogModeError, GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CheckPixelAccess()) return kFallbackPixel;
    if (imageIndex < 0 || imageIndex >= m_TexData->GetImageCount())
    {
        ErrorStringWithInstanceID(UndefinedImageMessage("GetPixel", m_TexData), GetInstanceID());
        return kFallbackPixel;
    }
    return GetImagePixel(m_TexData->GetImageData(imageIndex), m_TexData->GetWidth(), m_TexData->GetHeight(),
                         m_TexData->GetFormat(), GetSettings().m_WrapMode, x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckPixelAccess()) return kFallbackPixel;
    if (imageIndex < 0 || imageIndex >= m_TexData->GetImageCount())
    {
        ErrorStringWithInstanceID(UndefinedImageMessage("GetPixelBilinear", m_TexData), GetInstanceID());
        return kFallbackPixel;
    }
    return GetImagePixelBilinear(m_TexData->GetImageData(imageIndex), m_TexData->GetWidth(),
                                 m_TexData->GetHeight(), m_TexData->GetFormat(), GetSettings().m_WrapMode, u, v);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors,
                          int imageIndex) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mipLevel < 0 || mipLevel >= m_TexData->GetMipCount())
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_TexData->GetImageCount())
    {
        ErrorStringWithInstanceID(UndefinedImageMessage("GetPixels", m_TexData), GetInstanceID());
        return false;
    }
    return GetImagePixels(MipLevelData(*m_TexData, imageIndex, mipLevel), MipLevelSide(m_TexData->GetWidth(), mipLevel),
                          MipLevelSide(m_TexData->GetHeight(), mipLevel), m_TexData->GetFormat(), x, y, width, height,
                          colors);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int imageIndex)
{
    if (width == 0 || height == 0 || !CheckPixelAccess())
        return;
    if (mipLevel < 0 || mipLevel >= m_TexData->GetMipCount())
    {
        ErrorStringWithInstanceID("Invalid mip level", GetInstanceID());
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_TexData->GetImageCount())
    {
        ErrorStringWithInstanceID(UndefinedImageMessage("SetPixels", m_TexData), GetInstanceID());
        return;
    }
    UnshareTextureData();
    SetImagePixels(MipLevelData(*m_TexData, imageIndex, mipLevel), MipLevelSide(m_TexData->GetWidth(), mipLevel),
                   MipLevelSide(m_TexData->GetHeight(), mipLevel), m_TexData->GetFormat(), x, y, width, height,
                   colorCount, colors);
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        ErrorStringWithInstanceID("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringWithInstanceID("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceBase* target = device.GetActiveRenderColorSurface(0);
    if (!device.IsInsideFrame() && (target == nullptr || target->backBuffer))
        ErrorStringWithInstanceID(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
            GetInstanceID());
    const int imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    if (imageIndex < 0 || imageIndex >= imageCount)
    {
        ErrorStringWithInstanceID("ReadPixels called on undefined image " + std::to_string(imageIndex) +
                                      " (valid values are 0 - " + std::to_string(imageCount - 1),
                                  GetInstanceID());
        return;
    }
    if (!IsReadPixelsFormat(GetTextureFormat(), device.GetRenderer()))
    {
        ErrorStringWithInstanceID(
            "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
            GetInstanceID());
        return;
    }
    ImageReference image;
    if (!GetWriteImageReference(imageIndex, 0, image))
    {
        ErrorStringWithInstanceID("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, GetDataWidth() - destX);
    height = std::min(height, GetDataHeight() - destY);
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(image, x, y, width, height, destX, destY);
    if (flip)
    {
        ImageReference written = image.ClipImage(destX, destY, width, height);
        written.FlipImageY();
    }
    if (recalculateMipMaps && HasMipMap())
        RebuildMipMap();
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* colors, int capacity) const
{
    if (m_TexData == nullptr)
        return false;
    const int format = m_TexData->GetFormat();
    const bool compressed = IsCompressedTextureFormat(format);
    // Compressed levels never shrink below one block.
    const int minimum = compressed ? GetMinimumMipSizeForFormat(format) : 1;
    const int width = std::max(m_TexData->GetWidth() >> mipLevel, minimum);
    const int height = std::max(m_TexData->GetHeight() >> mipLevel, minimum);
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
    {
        ErrorString("GetPixels32 called on a degenerate image (dimensions " + std::to_string(m_TexData->GetWidth()) +
                    "x" + std::to_string(m_TexData->GetHeight()) + ")");
        return false;
    }
    if (int64_t(capacity) < int64_t(width) * height)
    {
        ErrorString("GetPixels32 failed: insufficent pixel buffer size (" + std::to_string(capacity) +
                    "), must be at least " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    ImageReference destination(width, height, width * 4, kTexFormatRGBA32, colors);
    if (!compressed)
    {
        ImageReference level;
        if (!m_TexData->GetImageReference(0, mipLevel, level))
            return false;
        BlitImageInto(level, destination, kImageBlitCopy);
        return true;
    }
    const size_t offset = size_t(ComputeMipChainSize(m_TexData->GetWidth(), m_TexData->GetHeight(), format, mipLevel));
    const size_t levelBytes = size_t(ComputeImageSize(width, height, format));
    if (offset + levelBytes > size_t(m_TexData->GetImageSize()))
        return false;
    const uint8_t* blocks = m_TexData->GetImageData(0) + offset;
    if (width % minimum == 0 && height % minimum == 0)
        return DecompressNativeTextureFormat(format, width, height, blocks, levelBytes, width, height, colors);
    const int paddedWidth = (width + minimum - 1) / minimum * minimum;
    const int paddedHeight = (height + minimum - 1) / minimum * minimum;
    Image padded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (!DecompressNativeTextureFormat(format, paddedWidth, paddedHeight, blocks, levelBytes, paddedWidth,
                                       paddedHeight, padded.GetImageData()))
        return false;
    BlitImageInto(padded.ClipImage(0, 0, width, height), destination, kImageBlitCopy);
    return true;
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    if (m_TexData == nullptr || IsCompressedTextureFormat(m_TexData->GetFormat()))
        return;
    const int width = std::max(m_TexData->GetWidth() >> mipLevel, 1);
    const int height = std::max(m_TexData->GetHeight() >> mipLevel, 1);
    if (int64_t(count) != int64_t(width) * height)
        return;
    UnshareTextureData();
    ImageReference level;
    if (!GetWriteImageReference(0, mipLevel, level))
        return;
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32,
                                const_cast<ColorRGBA32*>(colors));
    BlitImageInto(source, level, kImageBlitCopy);
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& output)
{
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        ErrorStringWithInstanceID(
            "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
            GetInstanceID());
        return false;
    }
    ImageReference image;
    if (!GetWriteImageReference(0, 0, image))
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    if (!EncodeImageToPNG(image, output))
    {
        ErrorString("Failed to encode to PNG");
        return false;
    }
    return true;
}
