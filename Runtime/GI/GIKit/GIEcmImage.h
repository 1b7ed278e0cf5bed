#pragma once
#include <cstdint>

class TovraGeoStream;

// A system's dilation mask ("ecm" files): one 32-bit value per texel of its albedo image, row after
// row. Stored as a signed 32-bit width and height, then the values, little-endian.
struct GIEcmImage
{
    int32_t width = 0;
    int32_t height = 0;
    // Width x height values; null for an image without values (width or height 0).
    uint32_t* values = nullptr;
};

// Null (with nothing allocated) for a short file, a negative width or height, or more values than the
// file holds.
GIEcmImage* LoadGIEcmImage(TovraGeoStream& stream);
// Null-safe.
void ReleaseGIEcmImage(GIEcmImage* image);
