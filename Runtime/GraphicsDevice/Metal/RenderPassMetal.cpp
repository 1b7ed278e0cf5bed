#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"

#include <algorithm>

#include "Platform/iOS/ShellMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
int ShiftedSize(int size, int level)
{
    return level < 0 || level >= 32 ? 0 : size >> level;
}

// The surface whose size the set-up has: colour surface 0, else its depth surface.
const RenderSurfaceBase* SizedSurface(const RenderTargetSetup& setup)
{
    if (setup.colorCount > 0 && setup.color[0] != nullptr) return setup.color[0];
    return setup.depth;
}

RectT<int> WholeTarget(const RenderTargetSetup& setup)
{
    const RenderSurfaceBase* surface = SizedSurface(setup);
    if (surface == nullptr) return RectT<int>(0, 0, 0, 0);
    return RectT<int>(0, 0, ShiftedSize(surface->width, setup.mipLevel), ShiftedSize(surface->height, setup.mipLevel));
}

mtl::MTLLoadAction LoadActionOf(bool clear, uint8_t loadByte)
{
    if (clear) return mtl::MTLLoadActionClear;
    return loadByte == 2 ? mtl::MTLLoadActionDontCare : mtl::MTLLoadActionLoad;
}

template <class Attachment>
std::shared_ptr<Attachment> NewAttachment(MetalClass cls, const mtl::MTLTextureRef& texture, int slice)
{
    std::shared_ptr<Attachment> attachment = NewMetalObject<Attachment>(cls);
    if (attachment == nullptr) return nullptr;
    attachment->texture = texture;
    attachment->slice = slice;
    return attachment;
}
} // namespace

void EnsureMetalCommandBuffer()
{
    MetalDeviceState& state = GetMetalDeviceState();
    state.commandQueue = GetShellCommandQueue();
    if (state.commandBuffer == nullptr && state.commandQueue != nullptr)
        state.commandBuffer = state.commandQueue->commandBuffer();
}

void ApplyRenderTargetSetupMetal(const RenderTargetSetup& setup)
{
    EndRenderPassMetal();
    MetalDeviceState& state = GetMetalDeviceState();
    state.setup = setup;
    state.passState = kMetalPassPending;
    state.viewport = state.scissor = WholeTarget(setup);
}

void BeginRenderPassMetal(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    MetalDeviceState& state = GetMetalDeviceState();
    const RenderTargetSetup& setup = state.setup;
    const std::shared_ptr<mtl::MTLRenderPassDescriptor> pass =
        NewMetalObject<mtl::MTLRenderPassDescriptor>(kMetalRenderPassDescriptor);
    const int slice = std::clamp(setup.cubemapFace, 0, 5);
    bool attached = false;
    for (int i = 0; i < std::min<int>(setup.colorCount, kMaxSupportedRenderTargets); ++i)
    {
        const RenderSurfaceMetal* surface = AsSurfaceMetal(setup.color[i]);
        if (surface == nullptr || surface->mainTexture == nullptr) continue;
        auto attachment = NewAttachment<mtl::MTLRenderPassColorAttachmentDescriptor>(
            kMetalRenderPassColorAttachmentDescriptor, surface->mainTexture, slice);
        if (attachment == nullptr) continue;
        attachment->level = setup.mipLevel;
        attachment->clearColor = mtl::MTLClearColor{color.r, color.g, color.b, color.a};
        attachment->loadAction = LoadActionOf((flags & 1) != 0, setup.colorLoadAction[i]);
        attachment->storeAction = setup.colorStoreAction[i] == 1 ? mtl::MTLStoreActionDontCare : mtl::MTLStoreActionStore;
        // Multisampled contents end in the resolve texture whatever the store byte says; without one
        // they are kept rather than resolved into nothing.
        if (surface->samples >= 2)
        {
            attachment->storeAction =
                surface->secondTexture != nullptr ? mtl::MTLStoreActionMultisampleResolve : mtl::MTLStoreActionStore;
            attachment->resolveTexture = surface->secondTexture;
        }
        if (pass != nullptr) pass->colorAttachments[i] = attachment;
        attached = true;
    }
    const RenderSurfaceMetal* depthSurface = AsSurfaceMetal(setup.depth);
    if (depthSurface != nullptr)
    {
        const mtl::MTLStoreAction store = setup.depthStoreAction == 1 || depthSurface->samples >= 2
                                              ? mtl::MTLStoreActionDontCare
                                              : mtl::MTLStoreActionStore;
        if (depthSurface->mainTexture != nullptr)
            if (auto attachment = NewAttachment<mtl::MTLRenderPassDepthAttachmentDescriptor>(
                    kMetalRenderPassDepthAttachmentDescriptor, depthSurface->mainTexture, slice))
            {
                attachment->clearDepth = depth;
                attachment->loadAction = LoadActionOf((flags & 2) != 0, setup.depthLoadAction);
                attachment->storeAction = store;
                if (pass != nullptr) pass->depthAttachment = attachment;
                attached = true;
            }
        if (depthSurface->secondTexture != nullptr)
            if (auto attachment = NewAttachment<mtl::MTLRenderPassStencilAttachmentDescriptor>(
                    kMetalRenderPassStencilAttachmentDescriptor, depthSurface->secondTexture, slice))
            {
                attachment->clearStencil = stencil;
                attachment->loadAction = LoadActionOf((flags & 4) != 0, setup.depthLoadAction);
                attachment->storeAction = store;
                if (pass != nullptr) pass->stencilAttachment = attachment;
                attached = true;
            }
    }
    // Metal makes no pass without an attachment (a frame without its drawable has none).
    state.renderEncoder = state.commandBuffer != nullptr && pass != nullptr && attached
                              ? state.commandBuffer->renderCommandEncoderWithDescriptor(pass)
                              : nullptr;
    state.passState = kMetalPassOpen;
    SendViewportMetal();
    SendScissorMetal();
}

void EnsureRenderPassMetal()
{
    if (GetMetalDeviceState().passState != kMetalPassOpen) BeginRenderPassMetal(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
}

void EndRenderPassMetal()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.passState != kMetalPassOpen) return;
    if (state.renderEncoder != nullptr) state.renderEncoder->endEncoding();
    state.renderEncoder.reset();
    const RenderSurfaceMetal* colour = AsSurfaceMetal(state.setup.color[0]);
    const uint32_t mips = kSurfaceMipMaps | kSurfaceAutoGenerateMips;
    if (colour != nullptr && colour->mainTexture != nullptr && (colour->flags & mips) == mips &&
        state.commandBuffer != nullptr)
        if (const mtl::MTLBlitCommandEncoderRef blit = state.commandBuffer->blitCommandEncoder())
        {
            blit->generateMipmapsForTexture(colour->mainTexture);
            blit->endEncoding();
        }
    state.passState = kMetalPassEnded;
    state.setup.color[0] = &state.backBufferColor;
    state.setup.depth = &state.backBufferDepth;
    state.setup.mipLevel = 0;
    state.viewport = state.scissor = RectT<int>(0, 0, state.backBufferColor.width, state.backBufferColor.height);
}

void SendViewportMetal()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.passState != kMetalPassOpen || state.renderEncoder == nullptr) return;
    const RectT<int>& v = state.viewport;
    state.renderEncoder->setViewport(mtl::MTLViewport{double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
}

void SendScissorMetal()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (state.passState != kMetalPassOpen || state.renderEncoder == nullptr) return;
    // Metal takes only rectangles inside the target.
    const RectT<int> target = WholeTarget(state.setup);
    const RectT<int>& s = state.scissor;
    const int x0 = std::clamp(s.x, 0, target.width), y0 = std::clamp(s.y, 0, target.height);
    const int x1 = std::clamp(s.x + std::max(s.width, 0), x0, target.width);
    const int y1 = std::clamp(s.y + std::max(s.height, 0), y0, target.height);
    state.renderEncoder->setScissorRect(
        mtl::MTLScissorRect{uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0)});
}
