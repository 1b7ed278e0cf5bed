#pragma once
#include <atomic>
#include <memory>

#include "Kits/Metal/MTLDevice.h"
#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/NSObject.h"

namespace mtl
{
// A drawable is presented when the GPU executes the command buffer that presents it.
class CAMetalDrawable : public NSObject
{
public:
    explicit CAMetalDrawable(MTLTextureRef texture) : m_Texture(std::move(texture)) {}
    const MTLTextureRef& texture() const { return m_Texture; }
    std::atomic<bool> presented{false};

private:
    MTLTextureRef m_Texture;
};
using CAMetalDrawableRef = std::shared_ptr<CAMetalDrawable>;

class CAMetalLayer
{
public:
    MTLDeviceRef device;
    uint32_t pixelFormat = MTLPixelFormatBGRA8Unorm;
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Tests: the next drawables come without a texture, or none comes at all.
    bool drawablesWithoutTexture = false;
    bool noDrawables = false;

    // A drawable whose texture has the layer's size and pixel format; null without a device or size.
    CAMetalDrawableRef nextDrawable();
};
} // namespace mtl
