#pragma once
#include "Runtime/Image/ImageReference.h"

// An image that owns its rows: row bytes = width x bytes per pixel, 16 spare bytes past the last
// row so row routines may read a little past a row end. An invalid shape has no buffer.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Re-shapes without keeping content; the buffer stays when it is large enough (or, with exact
    // fit, exactly as large).
    void SetImageSize(int width, int height, int format, bool exactFit = false);
    void CopyFrom(const ImageReference& other, bool exactFit = false);
    // Blits the source (which may be this image) into a new buffer of the new shape.
    void ReformatImage(const ImageReference& source, int width, int height, int format,
                       int mode = kImageBlitCopy);
    void ReformatImageIfChanged(int width, int height, int format, int mode = kImageBlitCopy);

private:
    static uint8_t* Allocate(int width, int height, int format);
};

int CalculateMipMapCount3D(int width, int height, int depth);
int64_t ComputeMipChainSize(int width, int height, int format, int levelCount);
int64_t ComputeFullMipChainSize(int width, int height, int format);
// Fills every level after level 0 of a tightly packed chain of `depth` slices per level.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);
// Extends the valid top-left region over the whole image by repeating its edge pixels.
void PadImageBorder(ImageReference& image, int validWidth, int validHeight);
// Copies the blocks of a compressed image into the top-left of a larger one.
void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight,
                               bool clearRest);
