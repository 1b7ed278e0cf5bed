#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

// Render surfaces: the client's records, each paired with the real device's, answer every query
// about targets on the main thread; the real work runs on the worker. Read-backs are the only
// surface operations that wait for it.
namespace
{
ClientRenderSurface* ClientSurfaceOf(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

void SetContentState(RenderSurfaceBase* surface, int32_t state)
{
    if (surface != nullptr) ClientSurfaceOf(surface)->contentState = state;
}
} // namespace

RenderSurfaceBase* RealSurfaceOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? ClientSurfaceOf(surface)->realSurface : nullptr;
}

RenderTargetSetup RealTargetSetup(GfxDevice& realDevice, const RenderTargetSetup& setup)
{
    RenderTargetSetup real = setup;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        real.color[i] = i < setup.colorCount ? RealSurfaceOf(setup.color[i]) : nullptr;
        if (real.color[i] == nullptr && i < setup.colorCount)
            real.color[i] = realDevice.GetBackBufferColorSurface();
    }
    real.depth = RealSurfaceOf(setup.depth);
    if (real.depth == nullptr) real.depth = realDevice.GetBackBufferDepthSurface();
    return real;
}

bool CreateRealSurfacePlatform(GfxDevice& realDevice, ClientRenderSurface& surface,
                               const RenderSurfaceBase& description, uint32_t createFlags)
{
    RenderSurfaceBase* real = surface.realSurface;
    if (real == nullptr) return false;
    std::memcpy(static_cast<void*>(real), &description, sizeof(RenderSurfaceBase));
    const bool created = description.colorSurface
                             ? realDevice.CreateRenderColorSurfacePlatform(real, createFlags)
                             : realDevice.CreateRenderDepthSurfacePlatform(real, createFlags);
    if (!created)
    {
        real->flags |= kSurfaceCreateFailed;
        surface.flags |= kSurfaceCreateFailed;
    }
    return created;
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    void* memory = TOVRA_MALLOC(kMemGfxDevice, sizeof(ClientRenderSurface));
    std::memset(memory, 0, sizeof(ClientRenderSurface));
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(memory);
    surface->dim = 1;
    surface->colorSurface = colorSurface;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) surface->realSurface = m_RealDevice->AllocRenderSurface(colorSurface);
        return surface;
    }
    Record(kGfxCmd_AllocRenderSurface, surface, int32_t(colorSurface ? 1 : 0));
    return surface;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr) return;
    ForgetTarget(surface);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr && RealSurfaceOf(surface) != nullptr)
            m_RealDevice->DeallocRenderSurface(RealSurfaceOf(surface));
        TOVRA_FREE(kMemGfxDevice, surface);
        return;
    }
    Record(kGfxCmd_DeallocRenderSurface, surface);
}

void GfxDeviceClient::ForgetTarget(RenderSurfaceBase* surface)
{
    // The mirror must not answer a freed record.
    for (RenderSurfaceBase*& active : m_ActiveColorSurfaces)
        if (active == surface) active = nullptr;
    if (m_ActiveDepthSurface == surface) m_ActiveDepthSurface = nullptr;
}

bool GfxDeviceClient::CreateRenderSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags,
                                                  GfxCommand command)
{
    if (surface == nullptr) return false;
    if (!m_Serialize)
        return m_RealDevice != nullptr &&
               CreateRealSurfacePlatform(*m_RealDevice, *ClientSurfaceOf(surface), *surface, createFlags);
    // The description travels by value: the caller may go on changing its record meanwhile.
    Record(command, surface, static_cast<const RenderSurfaceBase&>(*surface), createFlags);
    return true;
}

bool GfxDeviceClient::CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags)
{
    return CreateRenderSurfacePlatform(surface, createFlags, kGfxCmd_CreateRenderColorSurfacePlatform);
}

bool GfxDeviceClient::CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags)
{
    return CreateRenderSurfacePlatform(surface, createFlags, kGfxCmd_CreateRenderDepthSurfacePlatform);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr && RealSurfaceOf(surface) != nullptr)
            m_RealDevice->DestroyRenderSurfacePlatform(RealSurfaceOf(surface));
        return;
    }
    Record(kGfxCmd_DestroyRenderSurfacePlatform, surface);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr) return;
    // The real-surface fields stay untouched: the worker may be filling them.
    ClientRenderSurface* target = ClientSurfaceOf(destination);
    const ClientRenderSurface* from = ClientSurfaceOf(const_cast<RenderSurfaceBase*>(source));
    std::memcpy(static_cast<RenderSurfaceBase*>(target), static_cast<const RenderSurfaceBase*>(from),
                sizeof(RenderSurfaceBase));
    target->contentState = from->contentState;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr && target->realSurface != nullptr && from->realSurface != nullptr)
            m_RealDevice->CopyRenderSurfaceDesc(target->realSurface, from->realSurface);
        return;
    }
    Record(kGfxCmd_CopyRenderSurfaceDesc, destination, source);
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    const int count = setup.colorCount < 0                            ? 0
                      : setup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                      : setup.colorCount;
    if (IsTrackingContents())
    {
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            RenderSurfaceBase* active = m_ActiveColorSurfaces[i];
            const bool kept = i < count && setup.color[i] == active;
            if (active != nullptr && !kept && ClientSurfaceOf(active)->contentState != 0)
                ClientSurfaceOf(active)->contentState = 3;
        }
        if (m_ActiveDepthSurface != nullptr && setup.depth != m_ActiveDepthSurface &&
            ClientSurfaceOf(m_ActiveDepthSurface)->contentState != 0)
            ClientSurfaceOf(m_ActiveDepthSurface)->contentState = 3;
    }
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColorSurfaces[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepthSurface = setup.depth;
    m_ActiveColorSurfaceCount = count;

    const RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    const RenderSurfaceBase* depth = m_ActiveDepthSurface;
    if (color != nullptr && !color->backBuffer && depth != nullptr &&
        (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetRenderTargets(RealTargetSetup(*m_RealDevice, setup));
        return;
    }
    Record(kGfxCmd_SetRenderTargets, setup);
    Submit();
}

int GfxDeviceClient::GetCurrentTargetWidth()
{
    const RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    if (color == nullptr) return 0;
    if (color->width != 0) return color->width;
    const RenderSurfaceBase* real = ClientSurfaceOf(const_cast<RenderSurfaceBase*>(color))->realSurface;
    return real != nullptr ? real->width : 0;
}

int GfxDeviceClient::GetCurrentTargetHeight()
{
    const RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    if (color == nullptr) return 0;
    if (color->height != 0) return color->height;
    const RenderSurfaceBase* real = ClientSurfaceOf(const_cast<RenderSurfaceBase*>(color))->realSurface;
    return real != nullptr ? real->height : 0;
}

RenderSurfaceBase* GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color,
                                                                   RenderSurfaceBase* depth)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetBackBufferColorDepthSurface(RealSurfaceOf(color), RealSurfaceOf(depth));
    }
    else
    {
        Record(kGfxCmd_SetBackBufferColorDepthSurface, color, depth);
        Submit();
    }
    return GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->ResolveColorSurface(RealSurfaceOf(source), RealSurfaceOf(destination));
        return;
    }
    Record(kGfxCmd_ResolveColorSurface, source, destination);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceBase* colorSurface,
                                              RenderSurfaceBase* depthSurface)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->ResolveDepthIntoTexture(RealSurfaceOf(colorSurface), RealSurfaceOf(depthSurface));
        return;
    }
    Record(kGfxCmd_ResolveDepthIntoTexture, colorSurface, depthSurface);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr) return;
    SetContentState(surface, 0);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DiscardContents(RealSurfaceOf(surface));
        return;
    }
    Record(kGfxCmd_DiscardContents, surface);
}

void GfxDeviceClient::SetRenderSurfaceHint(RenderSurfaceBase* surface, int32_t hintA, int32_t hintB)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetRenderSurfaceHint(RealSurfaceOf(surface), hintA, hintB);
        return;
    }
    Record(kGfxCmd_SetSurfaceParams, surface, hintA, hintB);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetRenderSurfaceName(RealSurfaceOf(surface), name);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SetRenderSurfaceName, surface);
    RecordName(name);
}

void GfxDeviceClient::ForgetActiveSurfaceContents()
{
    for (RenderSurfaceBase* surface : m_ActiveColorSurfaces)
        SetContentState(surface, 0);
    SetContentState(m_ActiveDepthSurface, 0);
}

void GfxDeviceClient::ForgetSurfaceContents(RenderSurfaceBase* surface)
{
    SetContentState(surface, 0);
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (!IsTrackingContents()) return;
    for (int i = 0; i < m_ActiveColorSurfaceCount; ++i)
        SetContentState(m_ActiveColorSurfaces[i], 2);
    SetContentState(m_ActiveDepthSurface, 2);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (IsTrackingContents())
    {
        if ((clearFlags & 1) != 0)
            for (int i = 0; i < m_ActiveColorSurfaceCount; ++i)
                SetContentState(m_ActiveColorSurfaces[i], 1);
        if ((clearFlags & 6) != 0) SetContentState(m_ActiveDepthSurface, 1);
    }
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->Clear(clearFlags, color, depth, stencil);
        return;
    }
    Record(kGfxCmd_Clear, clearFlags, color, depth, stencil);
    Submit();
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    if (ForwardsWaits())
        return m_RealDevice != nullptr &&
               m_RealDevice->CaptureScreenshot(x, y, width, height, rgbaDestination);
    uint8_t result = 0;
    RecordOnMainRingAndWait(kGfxCmd_CaptureScreenshot, int32_t(x), int32_t(y), int32_t(width), int32_t(height),
           rgbaDestination, &result);
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                                    int destY)
{
    if (ForwardsWaits())
        return m_RealDevice != nullptr &&
               m_RealDevice->ReadbackImage(image, x, y, width, height, destX, destY);
    uint8_t result = 0;
    RecordOnMainRingAndWait(kGfxCmd_ReadbackImage, &image, int32_t(x), int32_t(y), int32_t(width), int32_t(height),
           int32_t(destX), int32_t(destY), &result);
    return result != 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                            int width, int height)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->GrabIntoRenderTexture(RealSurfaceOf(color), RealSurfaceOf(depth), x, y, width,
                                                height);
        return;
    }
    Record(kGfxCmd_GrabIntoRenderTexture, color, depth, int32_t(x), int32_t(y), int32_t(width),
           int32_t(height));
    Submit();
}
