#pragma once
#include <cstddef>
#include <cstdint>

// CPU decoders of the ETC1/ETC2/EAC block layouts into RGBA32 pixels (bytes R, G, B, A), rows of
// `destinationWidth` pixels. Blocks are outside data: a decode that would need more than
// `blockBytes` bytes fails (false) before writing anything, and no pixel outside
// destinationWidth x destinationHeight is ever written.
bool DecodeETC2RGBImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                        int destinationWidth, int destinationHeight);
bool DecodeETC2RGBA1Image(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width,
                          int height, int destinationWidth, int destinationHeight);
bool DecodeETC2RGBA8Image(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width,
                          int height, int destinationWidth, int destinationHeight);

typedef uint64_t (*ETCBlockReader)(const uint8_t* blocks, size_t blockIndex);
typedef void (*ETCBlockDecoder)(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows);

// The shared iterator: `blockSize` bytes per block (8 or 16).
bool DecodeETCBlockImage(ETCBlockReader readColor, ETCBlockReader readAlpha, ETCBlockDecoder decodeColor,
                         ETCBlockDecoder decodeAlpha, size_t blockSize, uint8_t* destination,
                         const uint8_t* blocks, size_t blockBytes, int width, int height,
                         int destinationWidth, int destinationHeight);

// The single-block decoders, for tests and other block layouts.
void DecodeETC2ColorBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows);
void DecodeETC2PunchThroughBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows);
void DecodeEACAlphaBlock(uint64_t word, uint8_t* firstPixel, size_t rowBytes, int columns, int rows);
