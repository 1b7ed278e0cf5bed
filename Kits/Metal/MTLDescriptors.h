#pragma once
#include "Kits/Metal/NSObject.h"

// The framework's other descriptor classes, reached by name through the framework bundle. Their
// properties come with the device operations that fill them.
namespace mtl
{
class MTLDepthStencilDescriptor : public NSObject
{
};
class MTLStencilDescriptor : public NSObject
{
};
class MTLRenderPipelineDescriptor : public NSObject
{
};
class MTLRenderPipelineColorAttachmentDescriptor : public NSObject
{
};
class MTLSamplerDescriptor : public NSObject
{
};
class MTLVertexDescriptor : public NSObject
{
};
class MTLVertexAttributeDescriptor : public NSObject
{
};
class MTLVertexBufferLayoutDescriptor : public NSObject
{
};
} // namespace mtl
