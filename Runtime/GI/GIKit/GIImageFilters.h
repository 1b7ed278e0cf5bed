#pragma once
#include <cstddef>
#include <cstdint>

struct GIEcmImage;

// The albedo and emission images' post-processing, on RGBA8 texels (alpha in byte 3).

// One dilation pass from *source into *destination (width x height, rows `pitch` texels apart):
// a texel of alpha 0 becomes the alpha-weighted average of its neighbours of alpha above 0 (with a
// mask, only those of its own mask value), or stays unwritten without any; then the two swap.
// A mask of another size than the image is read at the texel's place scaled to the mask's size.
void DilateImage(uint32_t*& source, uint32_t*& destination, int width, int height, int pitch,
                 const GIEcmImage* mask);

// Each 2 x 2 block to its per-channel mean (truncated), in place, row after row: width and height
// halve (an odd last row or column is dropped).
void DownsampleImage2x(uint32_t* pixels, int width, int height, int pitch);

// `passes` dilations then `steps` halvings of the width x height image; the result (width and
// height halved `steps` times) goes to `output`.
void DilateAndDownsample(const uint32_t* image, int width, int height, int steps, int passes, uint8_t* output,
                         const GIEcmImage* mask);

// Read-back texels (A, R, G, B) to (R, G, B, A): bytes b0 b1 b2 b3 become b1 b2 b3 b0.
void ReorderARGBToRGBA(uint8_t* texels, size_t count);
