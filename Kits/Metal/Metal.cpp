#include "Kits/Metal/Metal.h"

#include <atomic>

namespace mtl
{
namespace
{
std::atomic<bool> gMetalRequested{false};
}

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptor(uint32_t format, int width, int height, bool mipmapped)
{
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    int levels = 1;
    if (mipmapped)
        for (int size = width > height ? width : height; size > 1; size /= 2)
            ++levels;
    descriptor.mipmapLevelCount = levels;
    return descriptor;
}

int BytesPerPixel(uint32_t format)
{
    switch (format)
    {
    case MTLPixelFormatStencil8: return 1;
    default: return 4;
    }
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor) : m_Descriptor(descriptor)
{
    const size_t w = size_t(descriptor.width > 0 ? descriptor.width : 0);
    const size_t h = size_t(descriptor.height > 0 ? descriptor.height : 0);
    const size_t samples = size_t(descriptor.sampleCount > 1 ? descriptor.sampleCount : 1);
    bytes.assign(w * h * samples * size_t(BytesPerPixel(descriptor.pixelFormat)), 0);
}

void MTLCommandBuffer::presentDrawable(const CAMetalDrawableRef& drawable)
{
    m_Commands.push_back("presentDrawable");
    m_Presents.push_back(drawable);
}

void MTLCommandBuffer::addCompletedHandler(std::function<void()> handler)
{
    m_Completed.push_back(std::move(handler));
}

void MTLCommandBuffer::commit()
{
    if (m_Committed) return;
    m_Committed = true;
    m_Commands.push_back("commit");
    for (const CAMetalDrawableRef& drawable : m_Presents)
        if (drawable != nullptr) drawable->presented = true;
    for (const auto& handler : m_Completed)
        if (handler) handler();
}

MTLCommandBufferRef MTLCommandQueue::commandBuffer()
{
    m_Buffers.push_back(std::make_shared<MTLCommandBuffer>());
    return m_Buffers.back();
}

std::shared_ptr<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    return std::make_shared<MTLCommandQueue>();
}

MTLTextureRef MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    if (descriptor.width <= 0 || descriptor.height <= 0) return nullptr;
    return std::make_shared<MTLTexture>(descriptor);
}

void SetMetalRequested(bool requested)
{
    gMetalRequested = requested;
}

MTLDeviceRef MTLCreateSystemDefaultDevice()
{
    return gMetalRequested ? std::make_shared<MTLDevice>() : nullptr;
}

CAMetalDrawableRef CAMetalLayer::nextDrawable()
{
    if (device == nullptr || noDrawables || drawableWidth <= 0 || drawableHeight <= 0) return nullptr;
    if (drawablesWithoutTexture) return std::make_shared<CAMetalDrawable>(nullptr);
    MTLTextureDescriptor descriptor =
        MTLTextureDescriptor::texture2DDescriptor(pixelFormat, drawableWidth, drawableHeight, false);
    return std::make_shared<CAMetalDrawable>(device->newTextureWithDescriptor(descriptor));
}
} // namespace mtl
