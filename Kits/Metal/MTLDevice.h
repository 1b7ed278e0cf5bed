#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/MTLBuffer.h"
#include "Kits/Metal/MTLCommandBuffer.h"
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLGPU.h"
#include "Kits/Metal/MTLLibrary.h"
#include "Kits/Metal/MTLRenderPipeline.h"
#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/NSError.h"
#include "Kits/Metal/NSObject.h"

namespace mtl
{
// The machine's Metal device. Besides Metal's messages it has the controls of the machine it
// stands for, which tests set: its name, the sample counts it supports and whether it answers that
// question, the largest buffer it makes, and its GPU's completion mode.
class MTLDevice : public NSObject
{
public:
    MTLDevice();

    std::string name() const { return m_Name; }
    MTLCommandQueueRef newCommandQueue();
    // Nil (and misuse) for length 0 or above maxBufferLength.
    MTLBufferRef newBufferWithLength(size_t length, MTLResourceOptions options);
    MTLBufferRef newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options);
    // Nil (and misuse) for a size of 0, an unknown pixel format, a multisampled texture that is not
    // 2DMultisample or has mipmaps, or more levels than its size has.
    MTLTextureRef newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    // Reads the source's declarations only (MTLLibrary.h); options are ignored.
    MTLLibraryRef newLibraryWithSource(const std::string& source, const MTLCompileOptions* options, NSErrorRef* error);
    // Nil, with an error ("Failed to create render pipeline state", the fault as its reason), for a
    // description Metal refuses (FindRenderPipelineFault).
    MTLRenderPipelineStateRef newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                   NSErrorRef* error);
    MTLDepthStencilStateRef newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);
    // "supportsTextureSampleCount:" unless the device is set not to answer it.
    bool respondsToSelector(const std::string& selector) const;
    bool supportsTextureSampleCount(int count) const;
    size_t maxBufferLength() const { return m_MaxBufferLength; }

    void setName(std::string name) { m_Name = std::move(name); }
    void setSampleCounts(std::vector<int> counts, bool answersQuery);
    void setMaxBufferLength(size_t length) { m_MaxBufferLength = length; }
    MTLGPU& gpu() { return *m_GPU; }
    // Buffers and textures made so far.
    size_t buffersMade() const { return m_BuffersMade.load(); }
    size_t texturesMade() const { return m_TexturesMade.load(); }
    size_t pipelineStatesMade() const { return m_PipelineStatesMade.load(); }
    size_t depthStencilStatesMade() const { return m_DepthStencilStatesMade.load(); }

private:
    std::string m_Name = "Tovra software Metal device";
    std::vector<int> m_SampleCounts{1, 2, 4};
    bool m_AnswersSampleCounts = true;
    size_t m_MaxBufferLength = size_t(256) << 20;
    std::shared_ptr<MTLGPU> m_GPU;
    std::atomic<size_t> m_BuffersMade{0};
    std::atomic<size_t> m_TexturesMade{0};
    std::atomic<size_t> m_PipelineStatesMade{0};
    std::atomic<size_t> m_DepthStencilStatesMade{0};
};
using MTLDeviceRef = std::shared_ptr<MTLDevice>;

// The framework's function, reached by name (LookupGlobalSymbol): the system's device, the same one
// each call; nil while the device is withdrawn (MetalKitControls.h).
MTLDeviceRef MTLCreateSystemDefaultDevice();
using MTLCreateSystemDefaultDeviceFunction = MTLDeviceRef (*)();
// ResetMetalKit's: the next call makes a new system device.
void ForgetSystemMetalDevice();
} // namespace mtl
