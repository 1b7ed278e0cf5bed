#include "Runtime/GI/GIKit/GIImageFilters.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/GI/GIKit/GIEcmImage.h"

namespace
{
uint8_t Channel(uint32_t texel, int channel)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &texel, 4);
    return bytes[channel];
}

uint32_t Texel(const uint8_t bytes[4])
{
    uint32_t texel;
    std::memcpy(&texel, bytes, 4);
    return texel;
}

// The mask value of a texel of the image; false without a usable mask.
bool MaskValue(const GIEcmImage* mask, int x, int y, int width, int height, uint32_t& value)
{
    if (mask == nullptr || mask->values == nullptr || mask->width < 1 || mask->height < 1) return false;
    const int mx = int(int64_t(x) * mask->width / width), my = int(int64_t(y) * mask->height / height);
    value = mask->values[size_t(my) * size_t(mask->width) + size_t(mx)];
    return true;
}
} // namespace

void DilateImage(uint32_t*& source, uint32_t*& destination, int width, int height, int pitch,
                 const GIEcmImage* mask)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(pitch) + size_t(x);
            if (Channel(source[at], 3) != 0)
            {
                destination[at] = source[at];
                continue;
            }
            uint32_t own = 0;
            const bool masked = MaskValue(mask, x, y, width, height, own);
            // The 3 x 3 block clipped to the image: 2 x 2 at a corner, 2 x 3 or 3 x 2 on an edge.
            double weights = 0, sums[3] = {0, 0, 0};
            int count = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                {
                    const uint32_t neighbour = source[size_t(ny) * size_t(pitch) + size_t(nx)];
                    const uint8_t alpha = Channel(neighbour, 3);
                    uint32_t theirs = 0;
                    if (alpha == 0 || (masked && MaskValue(mask, nx, ny, width, height, theirs) && theirs != own))
                        continue;
                    const double weight = alpha / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += weight * (Channel(neighbour, c) / 255.0);
                    weights += weight;
                    ++count;
                }
            if (count == 0) continue;
            uint8_t bytes[4];
            for (int c = 0; c < 3; ++c)
                bytes[c] = uint8_t(sums[c] / weights * 255.0);
            bytes[3] = uint8_t(weights / count * 255.0);
            destination[at] = Texel(bytes);
        }
    std::swap(source, destination);
}

void DownsampleImage2x(uint32_t* pixels, int width, int height, int pitch)
{
    const int halfWidth = width / 2, halfHeight = height / 2, halfPitch = pitch / 2;
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
        {
            const size_t top = size_t(2 * y) * size_t(pitch) + size_t(2 * x), bottom = top + size_t(pitch);
            const uint32_t block[4] = {pixels[top], pixels[top + 1], pixels[bottom], pixels[bottom + 1]};
            uint8_t bytes[4];
            for (int c = 0; c < 4; ++c)
                bytes[c] = uint8_t((Channel(block[0], c) + Channel(block[1], c) + Channel(block[2], c) +
                                    Channel(block[3], c)) /
                                   4);
            // Written row after row at the halved pitch: never ahead of the blocks still to read.
            pixels[size_t(y) * size_t(halfPitch) + size_t(x)] = Texel(bytes);
        }
}

void DilateAndDownsample(const uint32_t* image, int width, int height, int steps, int passes, uint8_t* output,
                         const GIEcmImage* mask)
{
    if (image == nullptr || output == nullptr || width < 1 || height < 1) return;
    const size_t texels = size_t(width) * size_t(height);
    std::vector<uint32_t> first(image, image + texels), second(texels, 0);
    uint32_t* current = first.data();
    uint32_t* other = second.data();
    for (int pass = 0; pass < passes; ++pass)
        DilateImage(current, other, width, height, width, mask);
    int w = width, h = height, pitch = width;
    for (int step = 0; step < steps; ++step)
    {
        DownsampleImage2x(current, w, h, pitch);
        w /= 2;
        h /= 2;
        pitch /= 2;
    }
    std::memcpy(output, current, size_t(w) * size_t(h) * 4);
}

void ReorderARGBToRGBA(uint8_t* texels, size_t count)
{
    for (size_t t = 0; t < count; ++t)
    {
        uint8_t* texel = texels + 4 * t;
        std::rotate(texel, texel + 1, texel + 4);
    }
}
