#include "Runtime/Rendering/PixelLattice.h"

#include <algorithm>

PixelLattice::PixelLattice(int width, int height, MemoryLabel label)
    : m_Width(width), m_Height(height),
      m_Bits((size_t(width) * size_t(height) + 31) / 32, uint32_t(0), label)
{
}

void PixelLattice::Set(int x, int y, bool value)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t bit = size_t(x) + size_t(y) * size_t(m_Width);
    if (value)
        m_Bits[bit >> 5] |= 1u << (bit & 31);
    else
        m_Bits[bit >> 5] &= ~(1u << (bit & 31));
}

void PixelLattice::Toggle(int x, int y)
{
    Set(x, y, !Get(x, y));
}

void CityBlockDistanceTransform(const dynamic_array<uint8_t>& mask, int width, int height,
                                dynamic_array<int32_t>& distances)
{
    const int32_t far = width + height;
    distances.resize_uninitialized(size_t(width) * size_t(height));
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = mask[i] ? 0 : far;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int32_t& d = distances[size_t(y) * width + x];
            if (y > 0)
                d = std::min(d, distances[size_t(y - 1) * width + x] + 1);
            if (x > 0)
                d = std::min(d, distances[size_t(y) * width + x - 1] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            int32_t& d = distances[size_t(y) * width + x];
            if (y + 1 < height)
                d = std::min(d, distances[size_t(y + 1) * width + x] + 1);
            if (x + 1 < width)
                d = std::min(d, distances[size_t(y) * width + x + 1] + 1);
        }
}

void DilatePixelMask(dynamic_array<uint8_t>& mask, int width, int height, int distance)
{
    dynamic_array<int32_t> distances(mask.get_memory_label());
    CityBlockDistanceTransform(mask, width, height, distances);
    for (size_t i = 0; i < mask.size(); ++i)
        if (distances[i] <= distance)
            mask[i] = 1;
}

void BuildPixelLattice(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int extrusion,
                       PixelLattice& lattice)
{
    dynamic_array<uint8_t> mask(size_t(width) * size_t(height), uint8_t(0), kMemDefault);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = pixels[i * 4 + 3] > alphaThreshold;
    if (extrusion > 0)
        DilatePixelMask(mask, width, height, extrusion);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[size_t(y) * width + x])
            {
                lattice.Set(x, y, true);
                lattice.Set(x + 1, y, true);
                lattice.Set(x, y + 1, true);
                lattice.Set(x + 1, y + 1, true);
            }
}
