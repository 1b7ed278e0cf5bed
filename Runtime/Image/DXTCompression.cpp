#include "Runtime/Image/DXTCompression.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/ImageReference.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_dxt.h>
#pragma GCC diagnostic pop

namespace
{
const int kDXTBlockSide = 4;
const int kDXT5BlockBytes = 16;
} // namespace

void CompressImageDXT5(const ImageReference& rgba32, uint8_t* blocks)
{
    const int width = rgba32.GetWidth(), height = rgba32.GetHeight();
    uint8_t texels[kDXTBlockSide * kDXTBlockSide * 4];
    for (int by = 0; by < height; by += kDXTBlockSide)
        for (int bx = 0; bx < width; bx += kDXTBlockSide)
        {
            for (int y = 0; y < kDXTBlockSide; ++y)
            {
                const uint8_t* row = rgba32.GetRowPtr(std::min(by + y, height - 1));
                for (int x = 0; x < kDXTBlockSide; ++x)
                    std::copy_n(row + std::min(bx + x, width - 1) * 4, 4,
                                texels + (y * kDXTBlockSide + x) * 4);
            }
            stb_compress_dxt_block(blocks, texels, 1, STB_DXT_HIGHQUAL);
            blocks += kDXT5BlockBytes;
        }
}
