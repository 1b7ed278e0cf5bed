#pragma once
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLRenderPipeline.h"
#include "Kits/Metal/MTLSampler.h"
#include "Kits/Metal/MTLVertexDescriptor.h"

// The framework's descriptor classes reached by name through the framework bundle, besides the
// render-pass and texture ones.
