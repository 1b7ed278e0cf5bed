#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Textures/PVRTCDecoder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Modulation entries: weight of colour B in eighths, with the punch-through flag above.
const uint8_t kPunchThrough = 0x80;
const uint8_t kUnstored = 0xFF;
const uint8_t kWeights[4] = {0, 3, 5, 8};

enum InterpolationMode
{
    kBoth,
    kHorizontal,
    kVertical,
};

// Morton order: the bits of the shorter side interleaved (y in the lower position), the remaining
// high bits of the longer side appended.
size_t TwiddleIndex(size_t columns, size_t rows, size_t x, size_t y)
{
    const size_t shorter = std::min(columns, rows);
    size_t index = 0, bit = 1, out = 1;
    int shift = 0;
    while (bit < shorter)
    {
        if (y & bit) index |= out;
        if (x & bit) index |= out << 1;
        bit <<= 1;
        out <<= 2;
        ++shift;
    }
    const size_t rest = (columns > rows ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

struct Block
{
    uint32_t modulation;
    uint32_t color;
};

// Colours as 5-bit red, green, blue and 4-bit alpha.
struct Color5554
{
    int r, g, b, a;
};

inline int Replicate4To5(int v)
{
    return (v << 1) | (v >> 3);
}

Color5554 UnpackColorB(uint32_t color)
{
    const uint32_t bits = color >> 16;
    if (bits & 0x8000) return {int((bits >> 10) & 31), int((bits >> 5) & 31), int(bits & 31), 15};
    return {Replicate4To5((bits >> 8) & 15), Replicate4To5((bits >> 4) & 15), Replicate4To5(bits & 15),
            int((bits >> 12) & 7) << 1};
}

Color5554 UnpackColorA(uint32_t color)
{
    const uint32_t bits = color & 0xFFFF;
    if (bits & 0x8000)
    {
        const int b4 = int((bits >> 1) & 15);
        return {int((bits >> 10) & 31), int((bits >> 5) & 31), Replicate4To5(b4), 15};
    }
    const int b3 = int((bits >> 1) & 7);
    return {Replicate4To5((bits >> 8) & 15), Replicate4To5((bits >> 4) & 15), (b3 << 2) | (b3 >> 1),
            int((bits >> 12) & 7) << 1};
}

class PVRTCLevel
{
public:
    PVRTCLevel(const uint8_t* blocks, size_t columns, size_t rows, bool twoBits)
        : m_Blocks(blocks), m_Columns(columns), m_Rows(rows), m_BlockWidth(twoBits ? 8 : 4),
          m_TwoBits(twoBits)
    {
    }

    Block At(size_t x, size_t y) const
    {
        const uint8_t* p = m_Blocks + 8 * TwiddleIndex(m_Columns, m_Rows, x % m_Columns, y % m_Rows);
        Block block;
        block.modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        block.color = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        return block;
    }

    // Modulation of the whole grid area; pixels that interpolated 2-bit blocks do not store are
    // filled from their stored neighbours.
    void BuildModulation(uint8_t* weights, uint8_t* modes) const
    {
        const size_t width = m_Columns * m_BlockWidth;
        for (size_t by = 0; by < m_Rows; ++by)
            for (size_t bx = 0; bx < m_Columns; ++bx)
            {
                Block block = At(bx, by);
                uint8_t* out = weights + by * 4 * width + bx * m_BlockWidth;
                modes[by * m_Columns + bx] = kBoth;
                if (!m_TwoBits)
                {
                    const bool punchThrough = block.color & 1;
                    for (int i = 0; i < 16; ++i)
                    {
                        const uint32_t v = (block.modulation >> (2 * i)) & 3;
                        uint8_t w = kWeights[v];
                        if (punchThrough) w = v == 0 ? 0 : v == 3 ? 8 : (v == 2 ? (4 | kPunchThrough) : 4);
                        out[(i / 4) * width + (i % 4)] = w;
                    }
                    continue;
                }
                if (!(block.color & 1))
                {
                    for (int i = 0; i < 32; ++i)
                        out[(i / 8) * width + (i % 8)] = ((block.modulation >> i) & 1) ? 8 : 0;
                    continue;
                }
                // Interpolated: the low bit of the first stored value (and, for the one-axis modes,
                // of the value at bit 20) chooses the axis and reads as its neighbour bit.
                uint32_t bits = block.modulation;
                if (bits & 1)
                {
                    modes[by * m_Columns + bx] = (bits & (1u << 20)) ? kVertical : kHorizontal;
                    bits = (bits & ~1u) | ((bits >> 1) & 1);
                    bits = (bits & ~(1u << 20)) | (((bits >> 21) & 1) << 20);
                }
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x)
                        out[y * width + x] =
                            ((x ^ y) & 1) ? kUnstored : kWeights[(bits >> (2 * ((y * 8 + x) >> 1))) & 3];
            }
        if (!m_TwoBits) return;
        const size_t height = m_Rows * 4;
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x)
            {
                uint8_t& w = weights[y * width + x];
                if (w != kUnstored) continue;
                const int left = weights[y * width + (x + width - 1) % width];
                const int right = weights[y * width + (x + 1) % width];
                const int up = weights[((y + height - 1) % height) * width + x];
                const int down = weights[((y + 1) % height) * width + x];
                switch (modes[(y / 4) * m_Columns + x / m_BlockWidth])
                {
                case kHorizontal:
                    w = uint8_t((left + right + 1) / 2);
                    break;
                case kVertical:
                    w = uint8_t((up + down + 1) / 2);
                    break;
                default:
                    w = uint8_t((left + right + up + down + 2) / 4);
                    break;
                }
            }
    }

    size_t BlockWidth() const { return m_BlockWidth; }

private:
    const uint8_t* m_Blocks;
    size_t m_Columns, m_Rows, m_BlockWidth;
    bool m_TwoBits;
};

// A bilinear sum of 5-bit colour values (weights adding up to 16) widened to 8 bits.
inline int Widen5Sum(int sum)
{
    return std::min((sum >> 1) + (sum >> 6), 255);
}

inline int Widen4Sum(int sum)
{
    return std::min(sum + (sum >> 4), 255);
}
} // namespace

bool DecodePVRTCImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                      bool twoBitsPerPixel, int destinationWidth, int destinationHeight)
{
    if (destination == nullptr || blocks == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    const size_t blockWidth = twoBitsPerPixel ? 8 : 4;
    const size_t columns = std::max<size_t>(size_t(width) / blockWidth, 2);
    const size_t rows = std::max<size_t>(size_t(height) / 4, 2);
    if (!IsPowerOfTwo(columns) || !IsPowerOfTwo(rows) || columns > 65536 || rows > 65536) return false;
    if (columns * rows > blockBytes / 8) return false;

    const PVRTCLevel level(blocks, columns, rows, twoBitsPerPixel);
    const size_t gridWidth = columns * blockWidth, gridHeight = rows * 4;
    uint8_t* weights = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, gridWidth * gridHeight, 16));
    uint8_t* modes = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, columns * rows, 16));
    level.BuildModulation(weights, modes);

    const size_t outWidth = std::min<size_t>(width, destinationWidth);
    const size_t outHeight = std::min<size_t>(height, destinationHeight);
    const size_t halfWidth = blockWidth / 2;
    const int area = int(blockWidth * 4);
    // Each group spans the pixels between the centres of blocks (gx, gy) and (gx + 1, gy + 1).
    for (size_t gy = 0; gy < rows; ++gy)
        for (size_t gx = 0; gx < columns; ++gx)
        {
            const Block corners[4] = {level.At(gx, gy), level.At(gx + 1, gy), level.At(gx, gy + 1),
                                      level.At(gx + 1, gy + 1)};
            Color5554 a[4], b[4];
            for (int i = 0; i < 4; ++i)
            {
                a[i] = UnpackColorA(corners[i].color);
                b[i] = UnpackColorB(corners[i].color);
            }
            for (size_t v = 0; v < 4; ++v)
            {
                const size_t py = (gy * 4 + 2 + v) % gridHeight;
                if (py >= outHeight) continue;
                for (size_t u = 0; u < blockWidth; ++u)
                {
                    const size_t px = (gx * blockWidth + halfWidth + u) % gridWidth;
                    if (px >= outWidth) continue;
                    const int w00 = int((blockWidth - u) * (4 - v)), w10 = int(u * (4 - v));
                    const int w01 = int((blockWidth - u) * v), w11 = int(u * v);
                    const auto mix = [&](const Color5554* c, int Color5554::*channel)
                    {
                        const int sum = c[0].*channel * w00 + c[1].*channel * w10 + c[2].*channel * w01 +
                                        c[3].*channel * w11;
                        return area == 32 ? sum >> 1 : sum;
                    };
                    const int colorA[4] = {Widen5Sum(mix(a, &Color5554::r)), Widen5Sum(mix(a, &Color5554::g)),
                                           Widen5Sum(mix(a, &Color5554::b)),
                                           Widen4Sum(mix(a, &Color5554::a))};
                    const int colorB[4] = {Widen5Sum(mix(b, &Color5554::r)), Widen5Sum(mix(b, &Color5554::g)),
                                           Widen5Sum(mix(b, &Color5554::b)),
                                           Widen4Sum(mix(b, &Color5554::a))};
                    const uint8_t entry = weights[py * gridWidth + px];
                    const int weight = entry & 0x0F;
                    uint8_t* out = destination + (py * size_t(destinationWidth) + px) * 4;
                    for (int c = 0; c < 4; ++c)
                        out[c] = uint8_t((colorA[c] * (8 - weight) + colorB[c] * weight) >> 3);
                    if (entry & kPunchThrough) out[3] = 0;
                }
            }
        }
    TOVRA_FREE(kMemTempAlloc, modes);
    TOVRA_FREE(kMemTempAlloc, weights);
    return true;
}
