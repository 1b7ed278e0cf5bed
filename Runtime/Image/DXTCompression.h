#pragma once
#include <cstdint>

class ImageReference;

// Compresses an RGBA32 image into DXT5 blocks, row of blocks after row of blocks (the layout of a
// DXT5 level of the image's size, sides rounded up to 4). Blocks that reach past the image's edge
// repeat its last column and row.
void CompressImageDXT5(const ImageReference& rgba32, uint8_t* blocks);
