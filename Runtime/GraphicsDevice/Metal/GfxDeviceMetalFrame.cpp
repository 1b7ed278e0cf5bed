// The Metal device's frame and target operations: set-ups, clears, viewport, scissor, the frame's
// beginning and its present.
#include "Platform/iOS/ShellMetal.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"

namespace
{
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (a.color[i] != b.color[i]) return false;
    return a.depth == b.depth && a.colorCount == b.colorCount && a.mipLevel == b.mipLevel &&
           a.cubemapFace == b.cubemapFace;
}

// The rectangle as the encoder takes it: measured from the top on surfaces of the screen.
RectT<int> ForEncoder(const RectT<int>& rect)
{
    RectT<int> flipped = rect;
    const RenderSurfaceBase* colour = GetMetalDeviceState().setup.color[0];
    if (colour != nullptr && colour->backBuffer) FlipRectInTarget(flipped, colour->height);
    return flipped;
}
} // namespace

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Other load or store actions alone keep the current pass.
    if (SameTargets(setup, GetMetalDeviceState().setup)) return;
    m_Stats.AddRenderTargetChange();
    InvalidateState();
    ApplyRenderTargetSetupMetal(setup);
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    if (index < 0 || index >= kMaxSupportedRenderTargets) return nullptr;
    return GetMetalDeviceState().setup.color[index];
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Before the pass opens the clear is its load action; once it has begun, a quad.
    if (GetMetalDeviceState().passState == kMetalPassPending)
        BeginRenderPassMetal(clearFlags, color, depth, stencil);
    else
        ClearWithQuadThroughSlot(clearFlags & 7, color);
}

void GfxDeviceMetal::SetViewport(const RectT<int>& rect)
{
    m_Viewport = rect;
    GetMetalDeviceState().viewport = ForEncoder(rect);
    SendViewportMetal();
}

void GfxDeviceMetal::SetScissorRect(const RectT<int>& rect)
{
    m_Scissor = rect;
    GetMetalDeviceState().scissor = ForEncoder(rect);
    SendScissorMetal();
}

void GfxDeviceMetal::DisableScissor()
{
    MetalDeviceState& state = GetMetalDeviceState();
    const RenderSurfaceBase* colour = state.setup.color[0];
    state.scissor = colour != nullptr ? RectT<int>(0, 0, colour->width, colour->height) : RectT<int>();
    SendScissorMetal();
}

void GfxDeviceMetal::BeginFrame()
{
    MetalDeviceState& state = GetMetalDeviceState();
    const uint32_t frame = state.frameCounter.load();
    if (m_BackBufferFrameStamp != int64_t(frame))
    {
        // The drawable is taken at the first BeginFrame of a frame.
        const ShellMetalHooks& hooks = GetShellMetalHooks();
        if (hooks.startFrameRendering != nullptr) hooks.startFrameRendering();
        if (hooks.getMainDisplayColorSurface != nullptr)
            CopyRenderSurfaceDesc(&state.backBufferColor, hooks.getMainDisplayColorSurface());
        if (hooks.getMainDisplayDepthSurface != nullptr)
            CopyRenderSurfaceDesc(&state.backBufferDepth, hooks.getMainDisplayDepthSurface());
        m_BackBufferFrameStamp = frame;
    }
    m_InsideFrame = true;
    EnsureMetalCommandBuffer();
}

void GfxDeviceMetal::PresentFrame()
{
    EndRenderPassMetal();
    GfxDeviceStats statistics;
    statistics.CopyCountersFrom(m_Stats);
    const ShellMetalHooks& hooks = GetShellMetalHooks();
    if (hooks.notifyFramePresented != nullptr) hooks.notifyFramePresented(statistics);
    InvalidateState();
}
