#pragma once
#include <cstddef>
#include <cstdint>

// Decodes one ASTC level of N x N blocks (16 bytes each) into RGBA32 rows of `destinationWidth`
// pixels through the ASTC codec; false, with nothing written, when `blockBytes` is short of the
// level or the codec fails.
bool DecodeASTCImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                     int blockSize, int destinationWidth, int destinationHeight);

// The codec's error hook: one console line naming the source file and line.
void AstcCodecInternalError(const char* file, int line);
