#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Kits/Metal/NSObject.h"

// How a pipeline's vertex function gets its [[attribute(n)]] inputs: each attribute's format and
// place in a buffer, each buffer's stride and step.
namespace mtl
{
enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
};

// Bytes of one element of the format, and its components (0 for formats the kit does not know).
size_t MTLVertexFormatSize(MTLVertexFormat format);
int MTLVertexFormatComponents(MTLVertexFormat format);
// The element at bytes as four floats, the missing components (0, 0, 0, 1); false for a format the
// kit does not know.
bool DecodeMTLVertex(MTLVertexFormat format, const uint8_t* bytes, float value[4]);

enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};

class MTLVertexAttributeDescriptor : public NSObject
{
public:
    MTLVertexFormat format = MTLVertexFormatInvalid;
    size_t offset = 0;
    uint32_t bufferIndex = 0;
};

class MTLVertexBufferLayoutDescriptor : public NSObject
{
public:
    size_t stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    uint32_t stepRate = 1;
};

enum
{
    kMTLMaxVertexAttributes = 31,
    kMTLMaxBufferArguments = 31,
};

class MTLVertexDescriptor : public NSObject
{
public:
    // attributes[i] and layouts[i] as stored with setObject:atIndexedSubscript: (nil until then).
    std::shared_ptr<MTLVertexAttributeDescriptor> attributes[kMTLMaxVertexAttributes];
    std::shared_ptr<MTLVertexBufferLayoutDescriptor> layouts[kMTLMaxBufferArguments];

    MTLVertexDescriptor Snapshot() const;
};
} // namespace mtl
