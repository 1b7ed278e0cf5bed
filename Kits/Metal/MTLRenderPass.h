#pragma once
#include <cstdint>
#include <memory>

#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/NSObject.h"

// The description of a render pass: its attachments, what each loads at the start and stores at
// the end. Properties are plain members (setting one is the message that sets it).
namespace mtl
{
enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};

struct MTLClearColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

class MTLRenderPassAttachmentDescriptor : public NSObject
{
public:
    MTLTextureRef texture;
    int level = 0;
    int slice = 0;
    int depthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    MTLTextureRef resolveTexture;
    int resolveLevel = 0;
    int resolveSlice = 0;
    int resolveDepthPlane = 0;
};

class MTLRenderPassColorAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    MTLClearColor clearColor;
};

class MTLRenderPassDepthAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    double clearDepth = 1.0;
};

class MTLRenderPassStencilAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    uint32_t clearStencil = 0;
};

enum
{
    kMTLMaxColorAttachments = 8
};

class MTLRenderPassDescriptor : public NSObject
{
public:
    // colorAttachments[i] as stored with setObject:atIndexedSubscript: (nil until then).
    std::shared_ptr<MTLRenderPassColorAttachmentDescriptor> colorAttachments[kMTLMaxColorAttachments];
    std::shared_ptr<MTLRenderPassDepthAttachmentDescriptor> depthAttachment;
    std::shared_ptr<MTLRenderPassStencilAttachmentDescriptor> stencilAttachment;

    // The pass as an encoder keeps it: attachments copied, so later changes to this description do
    // not reach an encoder made from it.
    MTLRenderPassDescriptor Snapshot() const;
};
} // namespace mtl
