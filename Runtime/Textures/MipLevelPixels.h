#pragma once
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
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int wrap, float u, float v);
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                    ColorRGBAf* out);
bool GetImagePixels32(const uint8_t* data, int width, int height, int format, int x, int y, int w, int h,
                      ColorRGBA32* out);
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int w, int h, int colorCount,
                    const ColorRGBAf* colors);

// RGBA32 pixels decoded from the blocks covering a rectangle of a compressed level. Texel (x, y)
// of the rectangle is at (x mod blockSize, y mod blockSize) plus its offset from the rectangle's
// corner, in rows of rowLength pixels. Pixels are null when nothing could be decoded; free them
// with FreeDecodedImageRect.
struct DecodedImageRect
{
    uint8_t* pixels;
    int blockSize;
    int rowLength;
};

DecodedImageRect DecompressImageRect(const uint8_t* data, int width, int height, int format, int x, int y, int w,
                                     int h);
void FreeDecodedImageRect(DecodedImageRect& rect);

// The addressing rule: clamp into [0, size - 1], or the non-negative remainder modulo size.
int ApplyTextureWrap(int coordinate, int size, int wrap);
