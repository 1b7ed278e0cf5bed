#pragma once
#include <cstdint>
#include <memory>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"

// The copy of an off-screen rendering onto the drawable at present: a full-screen quad that samples
// the source with linear filtering through a small built-in shader. The shell owns the record.
struct FinalBlitResources
{
    mtl::MTLFunctionRef vertexFunction;
    mtl::MTLFunctionRef fragmentFunction;
    mtl::MTLBufferRef vertexBuffer;
    mtl::MTLBufferRef indexBuffer;
    mtl::MTLRenderPipelineStateRef pipeline;
    std::shared_ptr<mtl::MTLVertexDescriptor> vertexDescriptor;
    // The destination of the last preparation, held until its blit; the pipeline's pixel format.
    mtl::MTLTextureRef destination;
    uint32_t destinationFormat = 0;
};

// The shader's source text (entries "vprog" and "fshader").
extern const char kFinalBlitShaderSource[];

// Makes the shader, quad and vertex layout once, the pipeline when the destination's pixel format
// is new, and remembers the destination (the drawable's surface). False when the shader did not
// compile (logged).
bool PrepareFinalBlitMetal(FinalBlitResources& resources, const RenderSurfaceBase* destination);
// Ends an open pass, then draws the source texture ID's texture over the whole destination of the
// last preparation. A source without a Metal texture clears the destination to black (logged).
void FinalBlitMetal(FinalBlitResources& resources, int32_t sourceTextureID);
