#pragma once
#include <cstdint>

class ImageReference;

// Texture data here is a tightly packed mip chain (level 0 first) of width x height texels of a
// texture format, faceCount faces one after another; dataSize bounds every write.
struct TextureDataView
{
    uint8_t* data = nullptr;
    int64_t dataSize = 0;
    int format = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    int faceCount = 1;
};

// The level whose size the image has (the first no larger than it), at most the last level; the
// image is converted into the texture format at that level's size. False when nothing was copied.
bool CopyImageIntoMipLevel(const TextureDataView& texture, const ImageReference& image);
// Copies the image into one level of one face, scaled to the level's size (bilinear) when scale is
// set, else copied from its top-left corner. Compressed texture formats are refused with a logged
// error: this player carries no texture compressor.
bool CopyImageIntoTextureData(const TextureDataView& texture, const ImageReference& image, bool scale, int mip,
                              int face);
