#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
int MipCountForSize(int width, int height)
{
    int side = std::max(width, height);
    int count = 1;
    while (side > 1)
    {
        side >>= 1;
        ++count;
    }
    return count;
}

uint8_t DeviceSetupFlags(uint32_t flags)
{
    uint8_t result = 0;
    if ((flags & kRTPassOnFlag16) != 0) result |= 16;
    if ((flags & kRTDontLoadDepth) != 0) result |= 2;
    if ((flags & kRTDontLoadColor) != 0) result |= 1;
    if ((flags & kRTPassOnFlag2) != 0) result |= 8;
    return result;
}

bool Contains(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < setup.colorCount; ++i)
        if (setup.color[i] == surface) return true;
    return false;
}
} // namespace

bool RenderTexture::EnsureCreated()
{
    if (GetGraphicsCaps().hasRenderToTexture) Create();
    return IsCreated();
}

namespace
{
// The devices keep no query for it, and saved-target restores need it back.
int s_ActiveCubeFace = -1;
} // namespace

int RenderTexture::GetActiveCubeFace()
{
    return s_ActiveCubeFace;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr && texture->EnsureCreated())
    {
        color = texture->m_ColorSurface;
        depth = texture->m_DepthSurface;
        if (!texture->HasMipMap()) mipLevel = 0;
    }
    else
    {
        texture = nullptr;
        mipLevel = 0;
    }
    return SetRenderTargets(1, &color, depth, &texture, mipLevel, face, flags);
}

bool RenderTexture::SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces,
                                     RenderSurfaceBase* depthSurface, RenderTexture** textures, int mipLevel,
                                     int face, uint32_t flags)
{
    if (!HasGfxDevice()) return false;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();

    RenderTargetSetup setup;
    setup.colorCount = std::clamp(count, 1, int(kMaxSupportedRenderTargets));
    if (!caps.hasRenderToTexture)
    {
        setup.colorCount = 1;
        depthSurface = nullptr;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = caps.hasRenderToTexture && i < count ? colorSurfaces[i] : nullptr;
        setup.color[i] = surface != nullptr ? surface : device.GetBackBufferColorSurface();
    }
    setup.depth = depthSurface != nullptr ? depthSurface : device.GetBackBufferDepthSurface();

    RenderTexture* first = caps.hasRenderToTexture && textures != nullptr ? textures[0] : nullptr;
    if (first == nullptr) first = FindRenderTextureForSurface(setup.color[0]);
    // Refused before the pending actions are taken, so they still apply to the next binding.
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        WriteLogMessageOnce("3D RenderTexture cannot be set as active render target", kLogModeError, 0);
        return false;
    }

    TakePendingSurfaceActions(setup);
    for (int i = 0; i < setup.colorCount; ++i)
        if ((flags & kRTDontLoadColor) != 0) setup.colorLoadAction[i] = 2;
    if ((flags & kRTDontLoadDepth) != 0) setup.depthLoadAction = 2;

    const RenderSurfaceBase* color0 = setup.color[0];
    const bool backBuffer = color0 == nullptr || color0->backBuffer;
    if (backBuffer || mipLevel < 0)
        mipLevel = 0;
    else
        mipLevel = std::min(mipLevel, MipCountForSize(color0->width, color0->height) - 1);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.flags = DeviceSetupFlags(flags);

    // Anti-aliased targets that are switched away from (or told not to keep their contents) are
    // resolved into their single-sample surface first.
    const int activeCount = device.GetActiveRenderTargetCount();
    for (int i = 0; i < activeCount; ++i)
    {
        RenderSurfaceBase* previous = device.GetActiveRenderColorSurface(i);
        if (previous == nullptr || (Contains(setup, previous) && (setup.flags & 2) == 0)) continue;
        RenderTexture* owner = FindRenderTextureForSurface(previous);
        if (owner != nullptr && owner->m_AntiAliasing >= 2 && owner->m_ResolvedColorSurface != nullptr &&
            owner->m_ColorSurface == previous)
            device.ResolveColorSurface(previous, owner->m_ResolvedColorSurface);
    }

    device.SetRenderTargets(setup);
    s_ActiveCubeFace = face;

    if ((flags & kRTKeepViewport) == 0)
    {
        RectT<int> viewport(0, 0, 0, 0);
        if (backBuffer)
        {
            if (ScreenManager* screen = GetScreenManagerPtr())
                viewport = RectT<int>(0, 0, screen->GetWidth(), screen->GetHeight());
            else if (color0 != nullptr)
                viewport = RectT<int>(0, 0, color0->width, color0->height);
        }
        else
            viewport = RectT<int>(0, 0, color0->width >> mipLevel, color0->height >> mipLevel);
        device.SetViewport(viewport);
    }

    bool invert;
    if (caps.projectionNeverInverted)
        invert = false;
    else if (backBuffer)
        invert = color0 != nullptr && (color0->flags & kSurfaceBackBufferInvertsProjection) != 0;
    else
        invert = first == nullptr || first->m_FlipProjection;
    device.SetInvertProjectionMatrix(invert);
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    if (!HasGfxDevice()) return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(index);
    if (surface == nullptr) surface = device.GetActiveRenderDepthSurface();
    return FindRenderTextureForSurface(surface);
}
