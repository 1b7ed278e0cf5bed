#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Kits/Metal/MTLBuffer.h"
#include "Kits/Metal/MTLCommandEncoder.h"
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLRenderPipeline.h"

// The kit runs no shader, so a draw changes no pixel: when the GPU executes a draw it resolves
// everything the draw reads, as the encoder's state stood at that draw, and hands it to the draw
// observer if one is set. Whether or not one is, what the draw reads and nothing set is misuse.
namespace mtl
{
struct MTLDrawBufferBinding
{
    MTLBufferRef buffer;
    size_t offset = 0;

    // The buffer's bytes from the offset on (null without a buffer or past its end), and how many.
    const uint8_t* bytes() const;
    size_t length() const;
};

// The encoder's state a draw runs under, as its commands set it.
struct MTLDrawState
{
    MTLRenderPipelineStateRef pipeline;
    // Nil while none was set: no depth test, no stencil test.
    MTLDepthStencilStateRef depthStencil;
    uint32_t stencilReference = 0;
    MTLCullMode cullMode = MTLCullModeNone;
    MTLWinding winding = MTLWindingClockwise;
    float depthBias = 0.0f, slopeScale = 0.0f, depthBiasClamp = 0.0f;
    MTLTriangleFillMode fillMode = MTLTriangleFillModeFill;
    // The whole target until set.
    MTLViewport viewport = {};
    MTLScissorRect scissor = {};
};

struct MTLDrawRecord : MTLDrawState
{
    // The pass the draw belongs to, as its encoder was made.
    const MTLRenderPassDescriptor* pass = nullptr;

    MTLPrimitiveType primitiveType = MTLPrimitiveTypeTriangle;
    bool indexed = false;
    // Non-indexed draws.
    size_t vertexStart = 0;
    size_t vertexCount = 0;
    // Indexed draws.
    size_t indexCount = 0;
    MTLIndexType indexType = MTLIndexTypeUInt16;
    MTLDrawBufferBinding indexBuffer;

    // The vertices in the order the draw reads them (from the index buffer for indexed draws).
    std::vector<uint32_t> vertices;
    // The buffers bound at the indices the functions and the vertex attributes read.
    std::map<uint32_t, MTLDrawBufferBinding> vertexBuffers;
    std::map<uint32_t, MTLDrawBufferBinding> fragmentBuffers;
    // The attributes the vertex function reads, and their values per vertex (as four floats).
    std::vector<uint32_t> attributes;
    std::vector<float> attributeValues;

    // The value of an attribute at vertices[position]; null for an attribute not read.
    const float* Attribute(size_t position, uint32_t attribute) const;
};

// Called on the thread that executes the command buffer, for each draw in order; an empty function
// removes the observer (ResetMetalKit does too).
void SetMTLDrawObserver(std::function<void(const MTLDrawRecord&)> observer);

// The GPU's side of an encoder's draws (MTLExecution): state followed command by command, each
// draw checked and observed.
void ExecuteRenderDraws(const MTLRenderCommandEncoder& encoder);
} // namespace mtl
