#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Devices, command queues, textures that keep their bytes, command buffers that record what is
// asked of them, and a layer that hands out drawables. A device exists only when the program asked
// for Metal (SetMetalRequested), as on a machine without Metal.
namespace mtl
{
enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
};

struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    uint32_t pixelFormat = MTLPixelFormatBGRA8Unorm;
    int width = 1;
    int height = 1;
    int depth = 1;
    int arrayLength = 1;
    int mipmapLevelCount = 1;
    int sampleCount = 1;

    static MTLTextureDescriptor texture2DDescriptor(uint32_t format, int width, int height, bool mipmapped);
};

// Bytes per pixel of the formats above (4 for unknown ones).
int BytesPerPixel(uint32_t format);

class MTLTexture
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLTextureType textureType() const { return m_Descriptor.textureType; }
    uint32_t pixelFormat() const { return m_Descriptor.pixelFormat; }
    int width() const { return m_Descriptor.width; }
    int height() const { return m_Descriptor.height; }
    int sampleCount() const { return m_Descriptor.sampleCount; }
    std::string label;
    // Every sample of every pixel, rows top first.
    std::vector<uint8_t> bytes;

private:
    MTLTextureDescriptor m_Descriptor;
};
using MTLTextureRef = std::shared_ptr<MTLTexture>;

class CAMetalDrawable
{
public:
    explicit CAMetalDrawable(MTLTextureRef texture) : m_Texture(std::move(texture)) {}
    const MTLTextureRef& texture() const { return m_Texture; }
    bool presented = false;

private:
    MTLTextureRef m_Texture;
};
using CAMetalDrawableRef = std::shared_ptr<CAMetalDrawable>;

// Records its commands as text lines ("presentDrawable", "commit"); completion handlers run at
// commit, the work being done by then.
class MTLCommandBuffer
{
public:
    void presentDrawable(const CAMetalDrawableRef& drawable);
    void addCompletedHandler(std::function<void()> handler);
    void commit();
    bool committed() const { return m_Committed; }
    const std::vector<std::string>& commands() const { return m_Commands; }

private:
    std::vector<std::string> m_Commands;
    std::vector<std::function<void()>> m_Completed;
    std::vector<CAMetalDrawableRef> m_Presents;
    bool m_Committed = false;
};
using MTLCommandBufferRef = std::shared_ptr<MTLCommandBuffer>;

class MTLCommandQueue
{
public:
    MTLCommandBufferRef commandBuffer();
    // Every command buffer made, in order.
    const std::vector<MTLCommandBufferRef>& buffers() const { return m_Buffers; }

private:
    std::vector<MTLCommandBufferRef> m_Buffers;
};
using MTLCommandQueueRef = std::shared_ptr<MTLCommandQueue>;

class MTLDevice
{
public:
    std::shared_ptr<MTLCommandQueue> newCommandQueue();
    MTLTextureRef newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    std::string name() const { return "Tovra software Metal device"; }
};
using MTLDeviceRef = std::shared_ptr<MTLDevice>;

void SetMetalRequested(bool requested);
// Null unless Metal was asked for.
MTLDeviceRef MTLCreateSystemDefaultDevice();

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
