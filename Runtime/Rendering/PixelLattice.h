#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

// A grid of bits, row by row. Reads outside the grid answer clear and writes there do nothing, so
// tracing can look past the border without checks.
class PixelLattice
{
public:
    PixelLattice(int width, int height, MemoryLabel label);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool Get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return false;
        const size_t bit = size_t(x) + size_t(y) * size_t(m_Width);
        return (m_Bits[bit >> 5] >> (bit & 31)) & 1u;
    }
    void Set(int x, int y, bool value);
    void Toggle(int x, int y);

private:
    int m_Width;
    int m_Height;
    dynamic_array<uint32_t> m_Bits;
};

// The (w + 1) by (h + 1) pixel corners of the pixels whose alpha (the fourth byte) is above the
// threshold, after growing that pixel set by the extrusion distance (city-block) when positive.
void BuildPixelLattice(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int extrusion,
                       PixelLattice& lattice);

// Each pixel's city-block distance to the nearest set pixel (width + height where none is set).
void CityBlockDistanceTransform(const dynamic_array<uint8_t>& mask, int width, int height,
                                dynamic_array<int32_t>& distances);
// Sets every pixel within the distance of a set pixel.
void DilatePixelMask(dynamic_array<uint8_t>& mask, int width, int height, int distance);
