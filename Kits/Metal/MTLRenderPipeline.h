#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Kits/Metal/MTLLibrary.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLVertexDescriptor.h"
#include "Kits/Metal/NSObject.h"

// Render pipelines: functions, vertex layout, blending and attachment formats fixed together. A
// device makes the state from a description (MTLDevice::newRenderPipelineStateWithDescriptor) and
// refuses, with an error, descriptions Metal refuses.
namespace mtl
{
class MTLDevice;

enum MTLBlendFactor : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};

enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};

// Bits: 8 red, 4 green, 2 blue, 1 alpha.
enum MTLColorWriteMask : uint32_t
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskAll = 15,
};

class MTLRenderPipelineColorAttachmentDescriptor : public NSObject
{
public:
    uint32_t pixelFormat = 0;
    bool blendingEnabled = false;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    uint32_t writeMask = MTLColorWriteMaskAll;
};

class MTLRenderPipelineDescriptor : public NSObject
{
public:
    std::string label;
    MTLFunctionRef vertexFunction;
    MTLFunctionRef fragmentFunction;
    std::shared_ptr<MTLVertexDescriptor> vertexDescriptor;
    // As stored with setObject:atIndexedSubscript: (nil until then).
    std::shared_ptr<MTLRenderPipelineColorAttachmentDescriptor> colorAttachments[kMTLMaxColorAttachments];
    uint32_t depthAttachmentPixelFormat = 0;
    uint32_t stencilAttachmentPixelFormat = 0;
    int sampleCount = 1;

    // Vertex descriptor and attachments copied, as a state object keeps them.
    MTLRenderPipelineDescriptor Snapshot() const;
};

class MTLRenderPipelineState : public NSObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor) : m_Descriptor(descriptor.Snapshot()) {}
    const MTLRenderPipelineDescriptor& descriptor() const { return m_Descriptor; }
    const std::string& label() const { return m_Descriptor.label; }

private:
    MTLRenderPipelineDescriptor m_Descriptor;
};
using MTLRenderPipelineStateRef = std::shared_ptr<MTLRenderPipelineState>;

// What Metal refuses in a description, in its words (empty when it accepts it): no vertex
// function, a function of the other stage, an attribute the vertex function reads that the vertex
// descriptor lacks or gives the format Invalid, an attribute's buffer without a layout (or with a
// stride of 0 stepping per vertex), an attachment format of the wrong kind, a sample count the
// device does not support.
std::string FindRenderPipelineFault(const MTLRenderPipelineDescriptor& descriptor, const MTLDevice& device);
} // namespace mtl
