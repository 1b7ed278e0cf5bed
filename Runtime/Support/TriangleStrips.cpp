#include "Runtime/Support/TriangleStrips.h"

namespace
{
inline bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || a == c || b == c;
}

template <class Index> void WriteTriangles(const uint16_t* strip, int count, Index* out)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (IsDegenerate(a, b, c)) continue;
        if ((i & 1) == 0)
        {
            *out++ = a;
            *out++ = b;
        }
        else
        {
            *out++ = b;
            *out++ = a;
        }
        *out++ = c;
    }
}
} // namespace

int CountTrianglesInStrip(const uint16_t* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        if (!IsDegenerate(strip[i], strip[i + 1], strip[i + 2])) ++triangles;
    }
    return triangles;
}

void StripToTriangleList(const uint16_t* strip, int count, uint16_t* out)
{
    WriteTriangles(strip, count, out);
}

void StripToTriangleListUInt32(const uint16_t* strip, int count, uint32_t* out)
{
    WriteTriangles(strip, count, out);
}

void AppendStripAsTriangles(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles)
{
    const size_t start = triangles.size();
    const size_t added = size_t(CountTrianglesInStrip(strip, count)) * 3;
    if (added == 0) return;
    triangles.resize_uninitialized(start + added, dynamic_array<uint32_t>::kGrowDouble);
    StripToTriangleListUInt32(strip, count, triangles.data() + start);
}
