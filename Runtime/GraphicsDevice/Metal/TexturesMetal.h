#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/Metal/TextureEntryPool.h"

// The Metal textures of texture IDs: entries of the process-wide texture-ID map (made when
// missing), taken from the entry pool, and the uploads that fill them.

// What a texture format becomes on Metal: the format its data is converted to first, and the pixel
// format (0, Invalid, for formats Metal has none for).
struct MetalTextureFormat
{
    int uploadFormat;
    uint32_t linear;
    uint32_t sRGB;
};
MetalTextureFormat GetMetalTextureFormat(int format);

// Null when the ID has none.
TextureEntryMetal* FindTextureEntryMetal(int32_t textureID);
mtl::MTLTextureRef GetNativeTextureMetal(int32_t textureID);
// The ID's entry gets the texture (an entry with the key zero is made when it has none).
void RegisterNativeTextureMetal(int32_t textureID, const mtl::MTLTextureRef& texture);
// The texture released, the entry back to the pool, the ID out of the map.
void UnregisterNativeTextureMetal(int32_t textureID);
// Every entry the map holds (the device goes away).
void UnregisterAllNativeTexturesMetal();

// Makes the ID's texture on first use (or anew when the upload's shape differs) and fills its levels
// from tightly packed data: faces faceStride apart, each with its chain, the levels below the
// format's smallest block left out. Data Metal cannot take is converted, compressed data the device
// cannot sample decoded to RGBA8. False, logged, with nothing written when the format has no
// Metal pixel format, no decoder reads it, the data is shorter than the levels or Metal makes no
// texture.
bool UploadTextureMetal(int32_t textureID, int dimension, int format, const uint8_t* data, size_t dataSize,
                        size_t faceStride, int width, int height, int depth, int mipCount, int colorSpace);
// A region of one level of the ID's 2D texture, from data of the format (converted as uploads
// are). False, logged, for a level or region outside the texture, data shorter than the region or
// a format that does not become the texture's pixel format; nothing for an ID without a texture.
bool UploadTextureSubDataMetal(int32_t textureID, const uint8_t* data, size_t dataSize, int level, int x, int y,
                               int width, int height, int format);
