#include "Runtime/GraphicsDevice/TextureDataCopy.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// The bytes of one level and where it starts in a face; -1 when it does not fit the data.
int64_t LevelOffset(const TextureDataView& texture, int mip, int face)
{
    if (texture.data == nullptr || mip < 0 || mip >= texture.mipCount || face < 0 || face >= texture.faceCount)
        return -1;
    const int64_t faceBytes = ComputeMipChainSize(texture.width, texture.height, texture.format, texture.mipCount);
    const int64_t offset = faceBytes * face + ComputeMipChainSize(texture.width, texture.height, texture.format, mip);
    const int64_t level = ComputeImageSize(std::max(texture.width >> mip, 1), std::max(texture.height >> mip, 1),
                                           texture.format);
    if (faceBytes <= 0 || level <= 0 || offset + level > texture.dataSize) return -1;
    return offset;
}
} // namespace

bool CopyImageIntoTextureData(const TextureDataView& texture, const ImageReference& image, bool scale, int mip,
                              int face)
{
    if (!image.IsValid()) return false;
    if (IsCompressedTextureFormat(texture.format))
    {
        ErrorString(FormatString("Cannot copy an image into texture format %d: no texture compressor", texture.format));
        return false;
    }
    const int64_t offset = LevelOffset(texture, mip, face);
    if (offset < 0) return false;
    const int width = std::max(texture.width >> mip, 1), height = std::max(texture.height >> mip, 1);
    ImageReference level(width, height, int(ComputeImageSize(width, 1, texture.format)), texture.format,
                         texture.data + offset);
    if (scale)
        BlitImageInto(image, level, kImageBlitBilinear);
    else
        BlitImageAt(level, 0, 0, image);
    return true;
}

bool CopyImageIntoMipLevel(const TextureDataView& texture, const ImageReference& image)
{
    if (!image.IsValid()) return false;
    int mip = 0;
    while (mip < texture.mipCount - 1 &&
           ((texture.width >> mip) > image.GetWidth() || (texture.height >> mip) > image.GetHeight()))
        ++mip;
    return CopyImageIntoTextureData(texture, image, true, mip, 0);
}
