#include "Kits/Metal/MTLRenderPass.h"

namespace mtl
{
namespace
{
template <class T> std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& attachment)
{
    return attachment != nullptr ? std::make_shared<T>(*attachment) : nullptr;
}
} // namespace

MTLRenderPassDescriptor MTLRenderPassDescriptor::Snapshot() const
{
    MTLRenderPassDescriptor copy;
    for (int i = 0; i < kMTLMaxColorAttachments; ++i) copy.colorAttachments[i] = CopyOf(colorAttachments[i]);
    copy.depthAttachment = CopyOf(depthAttachment);
    copy.stencilAttachment = CopyOf(stencilAttachment);
    return copy;
}
} // namespace mtl
