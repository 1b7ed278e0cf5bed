#include "Kits/Metal/MTLDevice.h"

#include <algorithm>
#include <mutex>

#include "Kits/Metal/MetalKitControls.h"
#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
std::mutex gSystemDeviceLock;

MTLDeviceRef& SystemDevice()
{
    static MTLDeviceRef device;
    return device;
}

int FullChain(int width, int height, int depth)
{
    int levels = 1;
    for (int size = std::max({width, height, depth}); size > 1; size /= 2) ++levels;
    return levels;
}

std::string DescribeTexture(const MTLTextureDescriptor& d)
{
    return "texture " + std::to_string(d.width) + "x" + std::to_string(d.height) + "x" + std::to_string(d.depth) +
           " of pixel format " + std::to_string(d.pixelFormat) + ", type " + std::to_string(d.textureType) + ", " +
           std::to_string(d.mipmapLevelCount) + " levels, " + std::to_string(d.sampleCount) + " samples";
}
} // namespace

MTLDevice::MTLDevice() : m_GPU(std::make_shared<MTLGPU>()) {}

MTLCommandQueueRef MTLDevice::newCommandQueue()
{
    return std::make_shared<MTLCommandQueue>(m_GPU);
}

MTLBufferRef MTLDevice::newBufferWithLength(size_t length, MTLResourceOptions options)
{
    return newBufferWithBytes(nullptr, length, options);
}

MTLBufferRef MTLDevice::newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options)
{
    if (length == 0 || length > m_MaxBufferLength)
    {
        ReportMetalMisuse("device: no buffer of " + std::to_string(length) + " bytes");
        return nullptr;
    }
    ++m_BuffersMade;
    return std::make_shared<MTLBuffer>(length, options, bytes);
}

MTLTextureRef MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& d)
{
    const bool multisampled = d.textureType == MTLTextureType2DMultisample;
    const int depth = d.textureType == MTLTextureType3D ? d.depth : 1;
    const bool fits =
        d.width > 0 && d.height > 0 && d.depth > 0 && d.arrayLength > 0 && d.mipmapLevelCount > 0 &&
        GetMTLPixelFormatLayout(d.pixelFormat) != nullptr &&
        (d.textureType == MTLTextureType2D || multisampled || d.textureType == MTLTextureType3D ||
         (d.textureType == MTLTextureTypeCube && d.width == d.height)) &&
        multisampled == (d.sampleCount > 1) && (!multisampled || d.mipmapLevelCount == 1) &&
        supportsTextureSampleCount(d.sampleCount) && d.mipmapLevelCount <= FullChain(d.width, d.height, depth);
    if (!fits)
    {
        ReportMetalMisuse("device: no " + DescribeTexture(d));
        return nullptr;
    }
    ++m_TexturesMade;
    return std::make_shared<MTLTexture>(d);
}

MTLLibraryRef MTLDevice::newLibraryWithSource(const std::string& source, const MTLCompileOptions*, NSErrorRef* error)
{
    return NewMTLLibraryWithSource(source, error);
}

MTLRenderPipelineStateRef MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                          NSErrorRef* error)
{
    const std::string fault = FindRenderPipelineFault(descriptor, *this);
    if (error != nullptr) error->reset();
    if (!fault.empty())
    {
        if (error != nullptr) *error = std::make_shared<NSError>("Failed to create render pipeline state", fault);
        return nullptr;
    }
    ++m_PipelineStatesMade;
    return std::make_shared<MTLRenderPipelineState>(descriptor);
}

MTLDepthStencilStateRef MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor)
{
    ++m_DepthStencilStatesMade;
    return std::make_shared<MTLDepthStencilState>(descriptor);
}

bool MTLDevice::respondsToSelector(const std::string& selector) const
{
    return selector == "supportsTextureSampleCount:" && m_AnswersSampleCounts;
}

bool MTLDevice::supportsTextureSampleCount(int count) const
{
    return std::find(m_SampleCounts.begin(), m_SampleCounts.end(), count) != m_SampleCounts.end();
}

void MTLDevice::setSampleCounts(std::vector<int> counts, bool answersQuery)
{
    m_SampleCounts = std::move(counts);
    if (std::find(m_SampleCounts.begin(), m_SampleCounts.end(), 1) == m_SampleCounts.end()) m_SampleCounts.push_back(1);
    m_AnswersSampleCounts = answersQuery;
}

MTLDeviceRef MTLCreateSystemDefaultDevice()
{
    if (IsMetalDeviceWithdrawn()) return nullptr;
    const std::lock_guard<std::mutex> hold(gSystemDeviceLock);
    if (SystemDevice() == nullptr) SystemDevice() = std::make_shared<MTLDevice>();
    return SystemDevice();
}

void ForgetSystemMetalDevice()
{
    MTLDeviceRef forgotten;
    {
        const std::lock_guard<std::mutex> hold(gSystemDeviceLock);
        forgotten = std::move(SystemDevice());
        SystemDevice().reset();
    }
    if (forgotten != nullptr) forgotten->gpu().setCompletion(MTLGPUCompletion::AtCommit);
}
} // namespace mtl
