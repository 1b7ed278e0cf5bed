#pragma once
// A generated output as the procedural-material kit delivers it and the output cache restores it.
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

struct ProcKitOutputResult
{
    void* pixels = nullptr; // every level one after the other, label ProcKit
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = 0;       // kit pixel format
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;     // 0: the full chain
    uint8_t reserved = 0;
};
static_assert(sizeof(ProcKitOutputResult) == 16);

// The kit format a texture format is generated in (compressed formats have kit codes of their own).
inline uint8_t ProcKitFormatForTextureFormat(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatDXT1: return 1;
    case kTexFormatDXT5: return 17;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return 7;
    case kTexFormatETC_RGB4: return 11;
    default: return 0;
    }
}

// Memory for output pixels under label ProcKit: the kit's allocation hook and the cache's reads use
// it, the upload frees it. Null (logged) when it cannot be had.
void* ProcKitAllocateOutput(size_t size, size_t alignment);
void ProcKitFreeOutput(void* pixels);
