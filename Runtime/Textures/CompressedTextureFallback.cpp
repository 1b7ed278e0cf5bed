#include "Runtime/Textures/CompressedTextureFallback.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ASTCDecoder.h"
#include "Runtime/Textures/ETCDecoder.h"
#include "Runtime/Textures/PVRTCDecoder.h"

bool IsCompressedFormatUnsupported(int format)
{
    const bool compressed =
        (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
    return compressed && GetGraphicsCaps().supportsTextureFormat[format] == 0;
}

void WarnUnsupportedCompressedFormat(int format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 28 || format == 29)
        family = "Crunch";
    if (family)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                      format);
}

bool DecompressNativeTextureFormat(int format, int width, int height, const void* blocks, size_t blockBytes,
                                   int destinationWidth, int destinationHeight, void* destination)
{
    const uint8_t* in = static_cast<const uint8_t*>(blocks);
    uint8_t* out = static_cast<uint8_t*>(destination);
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return DecodePVRTCImage(out, in, blockBytes, width, height, true, destinationWidth,
                                destinationHeight);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return DecodePVRTCImage(out, in, blockBytes, width, height, false, destinationWidth,
                                destinationHeight);
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB:
        return DecodeETC2RGBImage(out, in, blockBytes, width, height, destinationWidth, destinationHeight);
    case kTexFormatETC2_RGBA1:
        return DecodeETC2RGBA1Image(out, in, blockBytes, width, height, destinationWidth, destinationHeight);
    case kTexFormatETC2_RGBA8:
        return DecodeETC2RGBA8Image(out, in, blockBytes, width, height, destinationWidth, destinationHeight);
    default:
        break;
    }
    if (const int blockSize = GetASTCBlockSize(format))
        return DecodeASTCImage(out, in, blockBytes, width, height, blockSize, destinationWidth,
                               destinationHeight);
    return false;
}

bool DecompressNativeTextureFormat(int format, int width, int height, const void* blocks, size_t blockBytes,
                                   int destinationWidth, int destinationHeight, void* destination, int)
{
    return DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, destinationWidth,
                                         destinationHeight, destination);
}
