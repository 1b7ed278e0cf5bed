#pragma once
#include <atomic>
#include <cstdint>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/Metal/RenderSurfaceMetal.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Math/Rect.h"

// The descriptor classes the device looks up by name, in lookup order.
enum MetalClass
{
    kMetalDepthStencilDescriptor,
    kMetalStencilDescriptor,
    kMetalRenderPipelineDescriptor,
    kMetalRenderPipelineColorAttachmentDescriptor,
    kMetalRenderPassDescriptor,
    kMetalRenderPassAttachmentDescriptor,
    kMetalRenderPassColorAttachmentDescriptor,
    kMetalRenderPassDepthAttachmentDescriptor,
    kMetalRenderPassStencilAttachmentDescriptor,
    kMetalSamplerDescriptor,
    kMetalVertexDescriptor,
    kMetalVertexAttributeDescriptor,
    kMetalVertexBufferLayoutDescriptor,
    kMetalTextureDescriptor,
    kMetalClassCount
};
extern const char* const kMetalClassNames[kMetalClassCount];

enum MetalPassState
{
    // Targets set, no encoder yet.
    kMetalPassPending = 0,
    kMetalPassOpen = 1,
    // No encoder; the targets went back to the back buffer.
    kMetalPassEnded = 2,
};

// The Metal state every Metal operation shares: one device exists at a time, and the shell's frame
// calls reach it without one. Everything runs on the main thread except the command buffers'
// completion handlers, which store the last completed frame.
struct MetalDeviceState
{
    RenderTargetSetup setup;
    // As last applied to the encoder (flipped on back-buffer surfaces).
    RectT<int> viewport;
    RectT<int> scissor;
    int passState = kMetalPassPending;
    mtl::MTLDeviceRef device;
    mtl::MTLCommandQueueRef commandQueue;
    mtl::MTLCommandBufferRef commandBuffer;
    mtl::MTLRenderCommandEncoderRef renderEncoder;
    // Incremented at every frame start, from 0.
    std::atomic<uint32_t> frameCounter{0};
    // The frame of the last command buffer the GPU completed, written on the completing thread.
    std::atomic<uint32_t> lastCompletedFrame{0};
    mtl::Class classes[kMetalClassCount] = {};
    RenderSurfaceMetal backBufferColor;
    RenderSurfaceMetal backBufferDepth;
};
MetalDeviceState& GetMetalDeviceState();

// The classes from the framework bundle, by name; a class the bundle lacks stays nil.
void LoadMetalClasses(MetalDeviceState& state, mtl::FrameworkBundle* bundle);

// [[classes[cls] alloc] init] as a T: nil when the class is nil.
template <class T> std::shared_ptr<T> NewMetalObject(MetalClass cls)
{
    return mtl::New<T>(GetMetalDeviceState().classes[cls]);
}

// A shared-memory buffer of the state's device, holding data when given (else undefined
// contents); nil without a device or when Metal cannot make it.
mtl::MTLBufferRef NewMetalBuffer(const void* data, size_t length);
