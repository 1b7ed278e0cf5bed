#pragma once
#include <cstddef>
#include <cstdint>

// Pixel formats with Metal's numbers, their storage (bytes per block of pixels) and, for the
// formats a render pass can write, the conversion between a pixel's bytes and four floats (red,
// green, blue, alpha; depth and stencil in red). Packed formats list their components from the
// least significant bit; sRGB formats store encoded values of linear floats.
namespace mtl
{
enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Uint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Uint = 103,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Uint = 123,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_R11Snorm = 172,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RG11Snorm = 176,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatEAC_RGBA8_sRGB = 179,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8_sRGB = 181,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatETC2_RGB8A1_sRGB = 183,
    MTLPixelFormatASTC_4x4_sRGB = 186,
    MTLPixelFormatASTC_5x5_sRGB = 188,
    MTLPixelFormatASTC_6x6_sRGB = 190,
    MTLPixelFormatASTC_8x8_sRGB = 194,
    MTLPixelFormatASTC_10x10_sRGB = 198,
    MTLPixelFormatASTC_12x12_sRGB = 200,
    MTLPixelFormatASTC_4x4_LDR = 204,
    MTLPixelFormatASTC_5x5_LDR = 206,
    MTLPixelFormatASTC_6x6_LDR = 208,
    MTLPixelFormatASTC_8x8_LDR = 212,
    MTLPixelFormatASTC_10x10_LDR = 216,
    MTLPixelFormatASTC_12x12_LDR = 218,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum class MTLPixelKind
{
    Colour,
    Depth,
    Stencil,
    // Block-compressed: stored and copied, never rendered.
    Compressed,
};

struct MTLPixelFormatLayout
{
    uint32_t bytesPerBlock;
    uint32_t blockWidth;
    uint32_t blockHeight;
    // Each side of a level holds at least this many blocks (PVRTC's two).
    uint32_t minimumBlocks;
    MTLPixelKind kind;
};

// Null for Invalid and for numbers outside the table.
const MTLPixelFormatLayout* GetMTLPixelFormatLayout(uint32_t format);
bool IsSRGBPixelFormat(uint32_t format);
// Bytes of one row of blocks and of a whole image of width × height pixels (0 for unknown formats).
size_t MTLRowBytes(uint32_t format, uint32_t width);
size_t MTLImageBytes(uint32_t format, uint32_t width, uint32_t height);
// One pixel of a colour, depth or stencil format; false for other formats.
bool EncodeMTLPixel(uint32_t format, const float value[4], uint8_t* pixel);
bool DecodeMTLPixel(uint32_t format, const uint8_t* pixel, float value[4]);

// IEEE half precision, rounded to nearest.
uint16_t FloatToMTLHalf(float value);
float MTLHalfToFloat(uint16_t half);
} // namespace mtl
