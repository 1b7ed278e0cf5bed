#pragma once
#include <cstddef>
#include <cstdint>

// Decodes one PVRTC (version 1) level of width x height pixels, 2 or 4 bits per pixel, into RGBA32
// rows of `destinationWidth` pixels. The block grid has at least two blocks per side and must be a
// power of two on each side; false, with nothing written, when it is not or when `blockBytes` is
// short of the grid.
bool DecodePVRTCImage(uint8_t* destination, const uint8_t* blocks, size_t blockBytes, int width, int height,
                      bool twoBitsPerPixel, int destinationWidth, int destinationHeight);
