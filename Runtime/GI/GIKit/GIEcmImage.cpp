#include "Runtime/GI/GIKit/GIEcmImage.h"

#include <bit>

#include "Runtime/GI/GIKit/TovraGeoStream.h"
#include "Runtime/Memory/MemoryManager.h"

static_assert(std::endian::native == std::endian::little, "ecm files are little-endian");

GIEcmImage* LoadGIEcmImage(TovraGeoStream& stream)
{
    int32_t size[2];
    if (stream.Read(size, sizeof(int32_t), 2) != 2 || size[0] < 0 || size[1] < 0) return nullptr;
    const uint64_t count = uint64_t(size[0]) * uint64_t(size[1]);
    // Checked against the file before anything is allocated for it.
    if (count > stream.GetBytesLeft() / sizeof(uint32_t)) return nullptr;

    GIEcmImage* image = NewObjectWithLabel<GIEcmImage>(kMemGI);
    image->width = size[0];
    image->height = size[1];
    if (count == 0) return image;
    image->values = static_cast<uint32_t*>(TOVRA_MALLOC(kMemGI, size_t(count) * sizeof(uint32_t)));
    if (stream.Read(image->values, sizeof(uint32_t), size_t(count)) != count)
    {
        ReleaseGIEcmImage(image);
        return nullptr;
    }
    return image;
}

void ReleaseGIEcmImage(GIEcmImage* image)
{
    if (image == nullptr) return;
    TOVRA_FREE(kMemGI, image->values);
    DeleteObjectWithLabel(image, kMemGI);
}
