#pragma once
#include <cstddef>
#include <cstdint>

// True for a compressed format (10-12, 28-36, 41-59) that the device cannot sample.
bool IsCompressedFormatUnsupported(int format);
// One console line telling which family of format is decoded on the CPU instead.
void WarnUnsupportedCompressedFormat(int format);

// Decodes one compressed level of width x height into RGBA32 rows (bytes R, G, B, A) of
// `destinationWidth` pixels, writing no pixel outside destinationWidth x destinationHeight. False,
// with nothing written, for formats without a decoder here (DXT, crunched, ATC, EAC) and for block
// data shorter than the level needs.
bool DecompressNativeTextureFormat(int format, int width, int height, const void* blocks, size_t blockBytes,
                                   int destinationWidth, int destinationHeight, void* destination);
// The same with one more argument that it ignores, as the device uploads call it.
bool DecompressNativeTextureFormat(int format, int width, int height, const void* blocks, size_t blockBytes,
                                   int destinationWidth, int destinationHeight, void* destination,
                                   int unused);
