#include <cstring>
#include <memory>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// A red question mark on white, RGB24, bottom row first.
constexpr uint8_t kErrorImageRows[8][9] = {
    "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
};

void FillErrorImage(const ImageReference& image)
{
    for (int y = 0; y < 8; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < 8; ++x)
        {
            const bool red = kErrorImageRows[y][x] == 'R';
            row[x * 3 + 0] = 255;
            row[x * 3 + 1] = red ? 0 : 255;
            row[x * 3 + 2] = red ? 0 : 255;
        }
    }
}
} // namespace

bool Texture2D::LoadImage(const uint8_t* data, size_t length, int compress, bool makeNonReadable)
{
    // No DXT encoder is at hand, so a compressed load keeps the decoded pixels uncompressed, as on a
    // device without DXT support.
    (void)compress;
    UnshareTextureData();

    std::unique_ptr<ImageDecoder> decoder;
    int format = 0;
    if (data != nullptr && length != 0)
    {
        if (data[0] == 0xFF)
        {
            decoder = std::make_unique<JpegDecoder>();
            format = kTexFormatRGB24;
        }
        else if (data[0] == 0x89)
        {
            decoder = std::make_unique<PngDecoder>();
            format = kTexFormatARGB32;
        }
    }

    bool decoded = false;
    std::string reason = decoder == nullptr ? "not PNG or JPEG data" : "";
    if (decoder != nullptr)
    {
        decoder->SetSource(data, length);
        const int width = decoder->GetWidth(), height = decoder->GetHeight();
        // The size is checked before any pixel memory is reserved for it.
        if (!decoder->HasError() && (width <= 0 || height <= 0 || width > kMaxTextureDimension ||
                                     height > kMaxTextureDimension))
            reason = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        else if (!decoder->HasError())
        {
            const bool reuse = width == GetDataWidth() && height == GetDataHeight() && m_TexData != nullptr;
            const int flags = kTextureCreateNoZeroFill | (HasMipMap() ? kTextureCreateMipChain : 0);
            if ((reuse && GetTextureFormat() == format) ||
                InitTexture(width, height, format, flags, 1, -1, nullptr))
            {
                ImageReference level;
                if (GetWriteImageReference(0, 0, level))
                    decoded = decoder->Decode(level.GetImageData(), level.GetRowBytes(), true, format);
            }
            else
                return false;
        }
        if (!decoded && reason.empty())
            reason = decoder->GetErrorMessage().empty() ? "damaged data" : decoder->GetErrorMessage();
    }

    if (!decoded)
    {
        WarningString("LoadImage could not decode the image (" + reason + "); the texture shows the error image");
        if (!InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, nullptr))
            return false;
        UnshareTextureData();
        ImageReference level;
        if (GetWriteImageReference(0, 0, level))
            FillErrorImage(level);
    }

    if (makeNonReadable)
    {
        m_IsReadable = false;
        m_ReloadProhibited = true;
    }
    ApplyAndRebuildMipMaps();
    return true;
}
