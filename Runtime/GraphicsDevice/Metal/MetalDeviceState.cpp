#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

const char* const kMetalClassNames[kMetalClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

MetalDeviceState& GetMetalDeviceState()
{
    static MetalDeviceState state;
    return state;
}

void LoadMetalClasses(MetalDeviceState& state, mtl::FrameworkBundle* bundle)
{
    for (int i = 0; i < kMetalClassCount; ++i)
        state.classes[i] = bundle != nullptr ? bundle->classNamed(kMetalClassNames[i]) : nullptr;
}

mtl::MTLBufferRef NewMetalBuffer(const void* data, size_t length)
{
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (device == nullptr) return nullptr;
    return data != nullptr ? device->newBufferWithBytes(data, length, 0) : device->newBufferWithLength(length, 0);
}
