#pragma once
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLRenderPipeline.h"
#include "Kits/Metal/MTLVertexDescriptor.h"
#include "Kits/Metal/NSObject.h"

// The framework's descriptor classes reached by name through the framework bundle, besides the
// render-pass and texture ones. Their properties come with the device operations that fill them.
namespace mtl
{
class MTLSamplerDescriptor : public NSObject
{
};
} // namespace mtl
