#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

namespace
{
// ASTC block edges 4, 5, 6, 8, 10 and 12.
constexpr uint32_t kASTCLinear[6] = {204, 206, 208, 212, 216, 218};
constexpr uint32_t kASTCSRGB[6] = {186, 188, 190, 194, 198, 200};

int Log2(int value)
{
    int bits = 0;
    while (value > 1)
    {
        value >>= 1;
        ++bits;
    }
    return bits;
}

int FullChain(int width, int height, int depth)
{
    int levels = 1;
    for (int size = std::max({width, height, depth}); size > 1; size >>= 1) ++levels;
    return levels;
}

// The pitches replaceRegion takes for an image of the upload format: PVRTC's are 0.
void PitchesOf(int format, int width, int height, size_t& row, size_t& image)
{
    const bool pvrtc = IsPVRTCTextureFormat(format);
    row = pvrtc ? 0 : size_t(ComputeImageSize(width, 1, format));
    image = pvrtc ? 0 : size_t(ComputeImageSize(width, height, format));
}

// One image of the source format into the upload format: decoded when compressed, else through
// the blitter.
bool ConvertImage(int sourceFormat, int uploadFormat, bool decompress, int width, int height, const uint8_t* source,
                  size_t sourceBytes, uint8_t* destination)
{
    if (decompress)
        return DecompressNativeTextureFormat(sourceFormat, width, height, source, sourceBytes, width, height, destination);
    const ImageReference from(width, height, GetRowBytesFromWidthAndFormat(width, sourceFormat), sourceFormat,
                              const_cast<uint8_t*>(source));
    ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), uploadFormat, destination);
    BlitImageInto(from, to, kImageBlitCopy);
    return true;
}

bool SameShape(const mtl::MTLTexture& texture, const mtl::MTLTextureDescriptor& wanted)
{
    const mtl::MTLTextureDescriptor& d = texture.descriptor();
    return d.textureType == wanted.textureType && d.pixelFormat == wanted.pixelFormat && d.width == wanted.width &&
           d.height == wanted.height && d.depth == wanted.depth && d.mipmapLevelCount == wanted.mipmapLevelCount;
}

// The ID's texture of the described shape: its own when it has that shape, else a new one.
mtl::MTLTexture* TextureForUpload(int32_t textureID, const mtl::MTLTextureDescriptor& wanted)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry != nullptr && entry->texture != nullptr && SameShape(*entry->texture, wanted)) return entry->texture.get();
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    const mtl::MTLTextureRef texture = device != nullptr ? device->newTextureWithDescriptor(wanted) : nullptr;
    if (texture == nullptr)
    {
        UnregisterNativeTextureMetal(textureID);
        return nullptr;
    }
    RegisterNativeTextureMetal(textureID, texture);
    return texture.get();
}
} // namespace

MetalTextureFormat GetMetalTextureFormat(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return {format, 1, 1};
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444: return {kTexFormatRGBA4444, 42, 42};
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24: return {kTexFormatRGBA32, 70, 71};
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat: return {format, 125, 125};
    case kTexFormatRGB565: return {format, 40, 40};
    case 9: return {format, 20, 20};
    case kTexFormatBGRA32: return {format, 80, 81};
    case kTexFormatRHalf: return {format, 25, 25};
    case kTexFormatRGHalf: return {format, 65, 65};
    case kTexFormatRGBAHalf: return {format, 115, 115};
    case kTexFormatRFloat: return {format, 55, 55};
    case kTexFormatRGFloat: return {format, 105, 105};
    case kTexFormatPVRTC_RGB2: return {format, 160, 161};
    case kTexFormatPVRTC_RGBA2: return {format, 164, 165};
    case kTexFormatPVRTC_RGB4: return {format, 162, 163};
    case kTexFormatPVRTC_RGBA4: return {format, 166, 167};
    case kTexFormatEAC_R: return {format, 170, 170};
    case kTexFormatEAC_R_SIGNED: return {format, 172, 172};
    case kTexFormatEAC_RG: return {format, 174, 174};
    case kTexFormatEAC_RG_SIGNED: return {format, 176, 176};
    case kTexFormatETC2_RGB: return {format, 180, 181};
    case kTexFormatETC2_RGBA1: return {format, 182, 183};
    case kTexFormatETC2_RGBA8: return {format, 178, 179};
    default: break;
    }
    if (IsASTCTextureFormat(format))
    {
        const int edge = (format - kTexFormatASTC_RGB_4x4) % 6;
        return {format, kASTCLinear[edge], kASTCSRGB[edge]};
    }
    return {format, 0, 0};
}

TextureEntryMetal* FindTextureEntryMetal(int32_t textureID)
{
    return static_cast<TextureEntryMetal*>(FindNativeTexture(textureID));
}

mtl::MTLTextureRef GetNativeTextureMetal(int32_t textureID)
{
    const TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    return entry != nullptr ? entry->texture : nullptr;
}

void RegisterNativeTextureMetal(int32_t textureID, const mtl::MTLTextureRef& texture)
{
    if (textureID == -1 || textureID == -2) return;
    if (TextureEntryMetal* entry = FindTextureEntryMetal(textureID))
    {
        entry->texture = texture;
        return;
    }
    if (GetTextureIdMap() == nullptr) CreateTextureIdMap();
    TextureIdMapType& map = *GetTextureIdMap();
    TextureEntryMetal* entry = GetTextureEntryPool().Allocate();
    entry->texture = texture;
    map.resize(map.size() + 1);
    map.insert(std::make_pair(textureID, static_cast<void*>(entry)));
}

void UnregisterNativeTextureMetal(int32_t textureID)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry == nullptr) return;
    GetTextureIdMap()->erase(textureID);
    GetTextureEntryPool().Free(entry);
}

void UnregisterAllNativeTexturesMetal()
{
    TextureIdMapType* map = GetTextureIdMap();
    if (map == nullptr) return;
    std::vector<int32_t> ids;
    for (const auto& entry : *map) ids.push_back(entry.first);
    for (int32_t id : ids) UnregisterNativeTextureMetal(id);
}

bool UploadTextureMetal(int32_t textureID, int dimension, int format, const uint8_t* data, size_t dataSize,
                        size_t faceStride, int width, int height, int depth, int mipCount, int colorSpace)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 ||
        (dimension != 2 && dimension != 3 && dimension != 4))
    {
        ErrorString(FormatString("Metal: upload of texture %d without data, size or a known dimension (%dx%dx%d, "
                                 "dimension %d)",
                                 int(textureID), width, height, depth, dimension));
        return false;
    }
    // Compressed data the device cannot sample is decoded into RGBA8, whatever the colour space.
    const bool decompress = IsCompressedFormatUnsupported(format);
    MetalTextureFormat metal = GetMetalTextureFormat(format);
    if (decompress) metal = {kTexFormatRGBA32, 70, 70};
    const uint32_t pixelFormat = colorSpace == 1 ? metal.sRGB : metal.linear;
    if (pixelFormat == 0)
    {
        ErrorString(FormatString("Metal: texture format %d has no Metal pixel format; texture %d is not uploaded", format,
                                 int(textureID)));
        return false;
    }
    const int uploadFormat = metal.uploadFormat;
    if (dimension != 3) depth = 1;
    // The levels smaller than the format's smallest block are not uploaded.
    const int smallest =
        dimension == 4 && (uploadFormat == kTexFormatPVRTC_RGB4 || uploadFormat == kTexFormatPVRTC_RGBA4)
            ? 16
            : GetMinimumMipSizeForFormat(uploadFormat);
    const int levels = std::min(std::max(mipCount - Log2(smallest), 1), FullChain(width, height, depth));
    const int slices = dimension == 4 ? 6 : 1;

    uint64_t chain = 0;
    for (int level = 0; level < levels; ++level)
        chain += uint64_t(ComputeImageSize(std::max(width >> level, 1), std::max(height >> level, 1), format)) *
                 uint64_t(std::max(depth >> level, 1));
    const uint64_t needed = uint64_t(slices - 1) * faceStride + chain;
    if (needed > dataSize)
    {
        ErrorString(FormatString("Metal: texture %d has %zu bytes of data; its %d levels need %llu; nothing is uploaded",
                                 int(textureID), dataSize, levels, static_cast<unsigned long long>(needed)));
        return false;
    }

    dynamic_array<uint8_t> converted(kMemTempAlloc);
    if (uploadFormat != format) converted.resize(size_t(ComputeImageSize(width, height, uploadFormat)));
    if (decompress)
    {
        WarnUnsupportedCompressedFormat(format);
        if (!DecompressNativeTextureFormat(format, width, height, data, size_t(ComputeImageSize(width, height, format)),
                                           width, height, converted.data()))
        {
            ErrorString(FormatString("Metal: no decoder reads texture format %d; texture %d is not uploaded", format,
                                     int(textureID)));
            return false;
        }
    }

    const auto descriptor = NewMetalObject<mtl::MTLTextureDescriptor>(kMetalTextureDescriptor);
    if (descriptor == nullptr) return false;
    descriptor->textureType = dimension == 4   ? mtl::MTLTextureTypeCube
                              : dimension == 3 ? mtl::MTLTextureType3D
                                               : mtl::MTLTextureType2D;
    descriptor->width = width;
    descriptor->height = height;
    descriptor->depth = depth;
    descriptor->pixelFormat = pixelFormat;
    descriptor->arrayLength = 1;
    descriptor->mipmapLevelCount = levels;
    mtl::MTLTexture* texture = TextureForUpload(textureID, *descriptor);
    if (texture == nullptr)
    {
        ErrorString(FormatString("Metal: no texture for texture %d (%dx%dx%d, pixel format %u, %d levels)",
                                 int(textureID), width, height, depth, pixelFormat, levels));
        return false;
    }

    for (int slice = 0; slice < slices; ++slice)
    {
        const uint8_t* source = data + size_t(slice) * faceStride;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            const size_t sourceBytes = size_t(ComputeImageSize(w, h, format));
            size_t rowBytes = 0, imageBytes = 0;
            PitchesOf(uploadFormat, w, h, rowBytes, imageBytes);
            for (int plane = 0; plane < d; ++plane, source += sourceBytes)
            {
                const uint8_t* bytes = source;
                if (uploadFormat != format)
                {
                    // The first image was decoded already, to learn whether any decoder reads it.
                    const bool decoded = decompress && slice == 0 && level == 0 && plane == 0;
                    if (!decoded)
                        ConvertImage(format, uploadFormat, decompress, w, h, source, sourceBytes, converted.data());
                    bytes = converted.data();
                }
                texture->replaceRegion(mtl::MTLRegion{{0, 0, uint32_t(plane)}, {uint32_t(w), uint32_t(h), 1}}, level,
                                       slice, bytes, rowBytes, imageBytes);
            }
        }
    }
    return true;
}

bool UploadTextureSubDataMetal(int32_t textureID, const uint8_t* data, size_t dataSize, int level, int x, int y,
                               int width, int height, int format)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry == nullptr || entry->texture == nullptr) return false;
    mtl::MTLTexture& texture = *entry->texture;
    const std::string what = FormatString("Metal: region %dx%d at (%d, %d) of level %d of texture %d", width, height, x,
                                          y, level, int(textureID));
    if (data == nullptr || level < 0 || level >= texture.mipmapLevelCount() || width <= 0 || height <= 0 || x < 0 ||
        y < 0 || int64_t(x) + width > int64_t(texture.levelWidth(level)) ||
        int64_t(y) + height > int64_t(texture.levelHeight(level)))
    {
        ErrorString(what + " lies outside the texture; nothing is written");
        return false;
    }
    const int64_t sourceBytes = ComputeImageSize(width, height, format);
    if (sourceBytes <= 0 || uint64_t(sourceBytes) > dataSize)
    {
        ErrorString(what + FormatString(" needs %lld bytes of format %d; %zu given; nothing is written",
                                        static_cast<long long>(sourceBytes), format, dataSize));
        return false;
    }
    const bool decompress = IsCompressedFormatUnsupported(format);
    MetalTextureFormat metal = GetMetalTextureFormat(format);
    if (decompress) metal = {kTexFormatRGBA32, 70, 70};
    if (texture.pixelFormat() != metal.linear && texture.pixelFormat() != metal.sRGB)
    {
        ErrorString(what + FormatString(" is given in format %d, which is not the texture's pixel format %u", format,
                                        texture.pixelFormat()));
        return false;
    }
    dynamic_array<uint8_t> converted(kMemTempAlloc);
    const uint8_t* bytes = data;
    if (metal.uploadFormat != format)
    {
        converted.resize(size_t(ComputeImageSize(width, height, metal.uploadFormat)));
        if (!ConvertImage(format, metal.uploadFormat, decompress, width, height, data, size_t(sourceBytes),
                          converted.data()))
        {
            ErrorString(what + FormatString(": no decoder reads format %d; nothing is written", format));
            return false;
        }
        bytes = converted.data();
    }
    size_t rowBytes = 0, imageBytes = 0;
    PitchesOf(metal.uploadFormat, width, height, rowBytes, imageBytes);
    texture.replaceRegion(mtl::MTLRegionMake2D(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)), level,
                          bytes, rowBytes);
    return true;
}
