// Images made from arbitrary data: PNG headers give an image of their size that keeps the data;
// anything else gives none.
#include <cstdlib>
#include <vector>

#include "Kits/UIKit/Views.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const std::shared_ptr<uikit::UIImage> image = uikit::UIImage::imageWithData(bytes);
    if (image == nullptr) return 0;
    if (image->size.width < 1 || image->size.height < 1 ||
        uikit::UIImagePNGRepresentation(image.get()) != bytes)
        abort();
    return 0;
}
