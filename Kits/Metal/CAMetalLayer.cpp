#include "Kits/Metal/CAMetalLayer.h"

namespace mtl
{
CAMetalDrawableRef CAMetalLayer::nextDrawable()
{
    if (device == nullptr || noDrawables || drawableWidth <= 0 || drawableHeight <= 0) return nullptr;
    if (drawablesWithoutTexture) return std::make_shared<CAMetalDrawable>(nullptr);
    MTLTextureDescriptor descriptor =
        MTLTextureDescriptor::texture2DDescriptor(pixelFormat, drawableWidth, drawableHeight, false);
    return std::make_shared<CAMetalDrawable>(device->newTextureWithDescriptor(descriptor));
}
} // namespace mtl
