#include "Runtime/GraphicsDevice/Metal/FrameMetal.h"

#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"

void MetalStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    MetalDeviceState& state = GetMetalDeviceState();
    state.frameCounter.fetch_add(1);
    EnsureMetalCommandBuffer();
    GfxDeviceMetal* device = GetExecutingDeviceMetal();
    if (device != nullptr) device->SetBackBufferColorDepthSurface(color, depth);
    // The back buffer loads what the shell put in it.
    state.backBufferColor.loadAction = 1;
    state.backBufferDepth.loadAction = 1;
    if (device == nullptr) return;
    RenderTargetSetup setup;
    setup.color[0] = &state.backBufferColor;
    setup.depth = &state.backBufferDepth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    TakePendingSurfaceActions(setup);
    device->SetRenderTargets(setup);
    // The last frame's present left the back buffer current with its pass ended: unchanged targets
    // keep that pass, so the new frame's pass is made pending here, and its first clear is again
    // the load action rather than a quad over the new drawable.
    if (state.passState == kMetalPassEnded) ApplyRenderTargetSetupMetal(setup);
    device->GetConstBufferRing().StartRingFrame();
}

mtl::MTLCommandBufferRef MetalEndFrame()
{
    MetalDeviceState& state = GetMetalDeviceState();
    if (GfxDeviceMetal* device = GetExecutingDeviceMetal()) device->GetConstBufferRing().EndRingFrame();
    // A pass left open would reach the commit still encoding.
    EndRenderPassMetal();
    mtl::MTLCommandBufferRef buffer = std::move(state.commandBuffer);
    state.commandBuffer.reset();
    if (buffer == nullptr) return nullptr;
    const uint32_t frame = state.frameCounter.load();
    buffer->addCompletedHandler([frame] { GetMetalDeviceState().lastCompletedFrame.store(frame); });
    return buffer;
}

mtl::MTLCommandBufferRef MetalCurrentCommandBuffer()
{
    return GetMetalDeviceState().commandBuffer;
}

void MetalSetBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceMetal* device = GetExecutingDeviceMetal()) device->SetBackBufferColorDepthSurface(color, depth);
}
