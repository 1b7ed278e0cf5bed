#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/DXTCompression.h"
#include "Runtime/Image/Image.h"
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
    const bool compressed = compress != 0 && GetGraphicsCaps().hasS3TCCompression;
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
        const int targetFormat = compressed ? kTexFormatDXT5 : format;
        // The size is checked before any pixel memory is reserved for it.
        if (!decoder->HasError() && (width <= 0 || height <= 0 || width > kMaxTextureDimension ||
                                     height > kMaxTextureDimension))
            reason = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        else if (!decoder->HasError())
        {
            const bool reuse = width == GetDataWidth() && height == GetDataHeight() && m_TexData != nullptr;
            const int flags = kTextureCreateNoZeroFill | (HasMipMap() ? kTextureCreateMipChain : 0);
            if (!(reuse && GetTextureFormat() == targetFormat) &&
                !InitTexture(width, height, targetFormat, flags, 1, -1, nullptr))
                return false;
            decoded = compressed ? DecodeCompressed(*decoder) : DecodeIntoLevel0(*decoder, format);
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
    // Compressed levels were each made from the decoded chain; they cannot be rebuilt from level 0.
    if (IsCompressedTextureFormat(GetTextureFormat()))
        ApplyKeepMipMaps();
    else
        ApplyAndRebuildMipMaps();
    // The error image stands in for what could not be read, but the load itself failed.
    return decoded;
}

bool Texture2D::DecodeIntoLevel0(ImageDecoder& decoder, int format)
{
    ImageReference level;
    return GetWriteImageReference(0, 0, level) && decoder.Decode(level.GetImageData(), level.GetRowBytes(), true, format);
}

bool Texture2D::DecodeCompressed(ImageDecoder& decoder)
{
    const int width = GetDataWidth(), height = GetDataHeight();
    // The stored chain ends at 1x1 of the data size, however many levels the device size has.
    const int levels = HasMipMap() ? std::min(CountMipmaps(), CalculateMipMapCount3D(width, height, 1)) : 1;
    // The decoded RGBA32 chain; each of its levels is compressed into the level of the same size.
    std::vector<uint8_t> scratch(size_t(ComputeMipChainSize(width, height, kTexFormatRGBA32, levels)));
    uint8_t* blocks = GetWriteImageData(0);
    if (blocks == nullptr || !decoder.Decode(scratch.data(), width * 4, true, kTexFormatRGBA32))
        return false;
    if (levels > 1) CreateMipMap(scratch.data(), width, height, 1, kTexFormatRGBA32);
    for (int level = 0; level < levels; ++level)
    {
        const int levelWidth = std::max(width >> level, 1), levelHeight = std::max(height >> level, 1);
        const ImageReference pixels(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32,
                                    scratch.data() + ComputeMipChainSize(width, height, kTexFormatRGBA32, level));
        CompressImageDXT5(pixels, blocks + ComputeMipChainSize(width, height, kTexFormatDXT5, level));
    }
    return true;
}
