#include "Kits/Metal/MTLRenderPass.h"

namespace mtl
{
MTLRenderPassDescriptor MTLRenderPassDescriptor::Snapshot() const
{
    MTLRenderPassDescriptor copy;
    for (int i = 0; i < kMTLMaxColorAttachments; ++i) copy.colorAttachments[i] = CopyOf(colorAttachments[i]);
    copy.depthAttachment = CopyOf(depthAttachment);
    copy.stencilAttachment = CopyOf(stencilAttachment);
    return copy;
}
} // namespace mtl
