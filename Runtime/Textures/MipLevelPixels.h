#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"

// Texel and rectangle access to one mip level given as (data, width, height, format), rows of
// width x bytes per pixel. Wrap is the texture's wrap mode: 0 repeat, 1 clamp.
enum MipLevelWrap
{
    kMipLevelWrapRepeat = 0,
    kMipLevelWrapClamp = 1,
};

ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, int format, int wrap, int x, int y);
// u and v are normalised; no half-texel offset.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int wrap, float u,
                                 float v);
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                    ColorRGBAf* out);
bool GetImagePixels32(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                      ColorRGBA32* out);
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                    int colorCount, const ColorRGBAf* colors);

// RGBA32 pixels decoded from the blocks covering a rectangle of a compressed level, in rows of
// rowLength pixels starting at level texel (originX, originY): the rectangle's corner rounded
// down to whole blocks, (0, 0) for the PVRTC formats, which decode whole levels. Pixels are null
// when nothing could be decoded; free them with FreeDecodedImageRect.
struct DecodedImageRect
{
    uint8_t* pixels;
    int blockSize;
    int rowLength;
    int originX;
    int originY;

    const uint8_t* Texel(int x, int y) const
    {
        return pixels + (size_t(y - originY) * size_t(rowLength) + size_t(x - originX)) * 4;
    }
};

DecodedImageRect DecompressImageRect(const uint8_t* data, int width, int height, int format, int x, int y,
                                     int w, int h);
void FreeDecodedImageRect(DecodedImageRect& rect);

// The addressing rule: clamp into [0, size - 1], or the non-negative remainder modulo size.
int ApplyTextureWrap(int coordinate, int size, int wrap);
