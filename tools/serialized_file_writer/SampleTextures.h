#pragma once
// The texels of the writer's sample textures, computed from their position so a reader can check
// what it sampled. Header only: the writer and the tests fill textures the same way.
#include <algorithm>
#include <cstring>

#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace sample_textures
{
// An ETC2 block in individual mode with both halves of one colour and every texel at index 0
// (modifier +2): colour channel c of block b decodes to 17 * ((b * 3 + c * 5) % 14) + 2.
inline void EtcBlock(int block, UInt8* out)
{
    int nibble[3];
    for (int c = 0; c < 3; ++c)
        nibble[c] = (block * 3 + c * 5) % 14;
    out[0] = UInt8(nibble[0] << 4 | nibble[0]);
    out[1] = UInt8(nibble[1] << 4 | nibble[1]);
    out[2] = UInt8(nibble[2] << 4 | nibble[2]);
    for (int i = 3; i < 8; ++i)
        out[i] = 0;
}

// Texel (x, y) of image i reads (x * 16 + 8, y * 16 + 8, 128 + 20 * i, 255), in every level.
inline void FillTexture(Texture2D& texture)
{
    const SharedTextureData& block = *texture.GetTextureData();
    for (int image = 0; image < block.GetImageCount(); ++image)
        for (int level = 0; level < block.GetMipCount(); ++level)
        {
            const int width = std::max(block.GetWidth() >> level, 1);
            const int height = std::max(block.GetHeight() >> level, 1);
            UInt8* data = texture.GetWriteImageData(image) +
                          ComputeMipChainSize(block.GetWidth(), block.GetHeight(), block.GetFormat(), level);
            if (block.GetFormat() == kTexFormatETC2_RGB)
            {
                const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
                for (int b = 0; b < blocks; ++b)
                    EtcBlock(b, data + b * 8);
                continue;
            }
            const int pixelBytes = GetBytesFromTextureFormat(block.GetFormat());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    UInt8* p = data + (size_t(y) * width + x) * pixelBytes;
                    const UInt8 texel[4] = {UInt8(x * 16 + 8), UInt8(y * 16 + 8), UInt8(128 + 20 * image), 255};
                    std::memcpy(p, texel, size_t(pixelBytes));
                }
        }
}
} // namespace sample_textures
