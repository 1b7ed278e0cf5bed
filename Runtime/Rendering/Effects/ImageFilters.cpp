#include "Runtime/Rendering/Effects/ImageFilters.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
bool s_InsideImageFilter = false;
RenderTexture* s_ChainFirstTarget = nullptr;
RenderTexture* s_ChainFinalTarget = nullptr;

int ComponentIndex(Object* object)
{
    const Component* component = dynamic_cast<Component*>(object);
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

bool FiltersSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

void GiveBack(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

} // namespace

bool GetImageFilterDestinationSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (!texture->EnsureCreated())
        return false;
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    // The last filter draws over the scene's depth, so later drawing is still depth-tested.
    if (s_InsideImageFilter && texture == s_ChainFinalTarget && s_ChainFirstTarget != nullptr &&
        s_ChainFirstTarget->GetWidth() == texture->GetWidth() &&
        s_ChainFirstTarget->GetHeight() == texture->GetHeight())
        depth = s_ChainFirstTarget->GetDepthSurface();
    return true;
}

bool IsInsideImageFilter()
{
    return s_InsideImageFilter;
}

RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    RenderTexture* texture =
        pool->GetTempBuffer(-1, -1, depth ? kDepthFormat24 : kDepthFormatNone, format, 0, 0, antiAliasing);
    if (texture == nullptr)
        return nullptr;
    texture->CorrectVerticalTexelSize(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

void ImageFilters::Add(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.opaque != 0 ? m_OpaqueFilters : m_Filters;
    const int index = ComponentIndex(filter.object);
    for (size_t i = list.size(); i > 0; --i)
        if (ComponentIndex(list[i - 1].object) <= index)
        {
            list.insert(list.begin() + std::ptrdiff_t(i), filter);
            return;
        }
    list.insert(list.begin(), filter);
}

void ImageFilters::Remove(const ImageFilter& filter)
{
    std::erase(m_OpaqueFilters, filter);
    std::erase(m_Filters, filter);
}

void ImageFilters::Prepare(bool intermediate, bool hdr, int antiAliasing)
{
    m_Intermediate = intermediate;
    if (!HasFilters() && !intermediate)
        return;
    if (!FiltersSupported())
    {
        static bool warned = false;
        if (!warned)
            WarningString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        warned = true;
        return;
    }
    ReleaseTargets();
    m_FirstTarget = GetImageFilterTemporary(true, hdr, antiAliasing);
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_OpaqueFilters)
        if (filter.transformsToLDR != 0)
            secondHDR = false;
    m_SecondTarget = GetImageFilterTemporary(false, secondHDR, antiAliasing);
}

void ImageFilters::ReleaseTargets()
{
    if (m_ResultTarget == m_FirstTarget || m_ResultTarget == m_SecondTarget)
        m_ResultTarget = nullptr;
    GiveBack(m_FirstTarget);
    GiveBack(m_SecondTarget);
    m_FirstTarget = m_SecondTarget = nullptr;
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool intermediate, int stage) const
{
    if (m_OpaqueFilters.empty() || (!intermediate && m_Filters.empty()) || (!intermediate && stage == 1))
        return m_FirstTarget;
    return m_SecondTarget;
}

void ImageFilters::Run(RenderTexture* finalTarget, bool intermediate, bool opaqueStage, bool needsCopy, bool hdr)
{
    if (!FiltersSupported())
        return;
    m_ResultTarget = RenderTexture::GetActive(0);

    RenderTexture* source;
    RenderTexture* endTarget;
    if (opaqueStage)
    {
        source = m_FirstTarget;
        endTarget = intermediate || (!needsCopy && !m_Filters.empty()) ? m_SecondTarget : finalTarget;
    }
    else
    {
        if (m_OpaqueFilters.empty())
            source = m_FirstTarget;
        else
            source = intermediate || (!m_Filters.empty() && !needsCopy) ? m_SecondTarget : m_FirstTarget;
        endTarget = finalTarget;
    }

    const bool savedInside = s_InsideImageFilter;
    RenderTexture* const savedFirst = s_ChainFirstTarget;
    RenderTexture* const savedFinal = s_ChainFinalTarget;
    s_ChainFirstTarget = source;
    s_ChainFinalTarget = endTarget;

    // Filters may register or remove filters while they run.
    const std::vector<ImageFilter> chain = opaqueStage ? m_OpaqueFilters : m_Filters;
    bool chainHDR = hdr;
    RenderTexture* destination = nullptr;
    GfxDevice& device = GetGfxDevice();
    bool counted = false;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const ImageFilter& filter = chain[i];
        const bool last = i + 1 == chain.size();
        if (last)
        {
            // A temporary chosen for this step is not written: the chain ends in its end target.
            if (destination != nullptr && destination != m_FirstTarget && destination != m_SecondTarget &&
                destination != source && destination != endTarget)
                GiveBack(destination);
            destination = endTarget;
        }
        else
        {
            if (filter.transformsToLDR != 0 && chainHDR)
            {
                if (destination != nullptr && destination != m_FirstTarget && destination != m_SecondTarget)
                    GiveBack(destination);
                destination = GetImageFilterTemporary(false, false, 1);
                chainHDR = false;
            }
            if (destination == nullptr)
                destination = GetImageFilterTemporary(false, chainHDR, 1);
        }

        s_InsideImageFilter = true;
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        if (GetImageFilterDestinationSurfaces(destination, color, depth))
        {
            if (color != nullptr && !color->backBuffer)
                device.DiscardContents(color);
            const bool keepDepth = depth == nullptr || depth->backBuffer ||
                                   (s_ChainFirstTarget != nullptr && depth == s_ChainFirstTarget->GetDepthSurface());
            if (!keepDepth)
                device.DiscardContents(depth);
            filter.function(filter.object, source, destination);
        }
        s_InsideImageFilter = false;
        counted = true;

        bool released = false;
        if (filter.transformsToLDR != 0 && hdr && source != nullptr && !chainHDR)
        {
            if (source == m_FirstTarget)
                m_FirstTarget = nullptr;
            if (source == m_SecondTarget)
                m_SecondTarget = nullptr;
            GiveBack(source);
            released = true;
        }
        if (!released && source != nullptr)
            source->CorrectVerticalTexelSize(true);
        // Ping-pong: the destination is read next, the old source written next.
        RenderTexture* next = released ? GetImageFilterTemporary(false, chainHDR, 1) : source;
        source = destination;
        destination = next;
    }

    if (!opaqueStage && intermediate && chain.empty() && source != nullptr)
    {
        Graphics::Blit(source, finalTarget);
        counted = true;
    }

    if (s_ChainFirstTarget != nullptr && s_ChainFinalTarget != nullptr)
    {
        RenderSurfaceBase* firstDepth = s_ChainFirstTarget->GetDepthSurface();
        RenderSurfaceBase* activeDepth = device.GetActiveRenderDepthSurface();
        if (firstDepth != nullptr && activeDepth != nullptr && activeDepth != firstDepth &&
            activeDepth->width == firstDepth->width && activeDepth->height == firstDepth->height &&
            activeDepth->samples == firstDepth->samples)
        {
            RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0);
            RenderTexture* owner = RenderTexture::GetActive(0);
            RenderTexture::SetRenderTargets(1, &color, firstDepth, &owner, 0, -1, 0);
        }
    }
    if (counted)
        m_ResultTarget = finalTarget;

    auto isTarget = [&](RenderTexture* t) { return t == m_FirstTarget || t == m_SecondTarget || t == finalTarget; };
    if (!chain.empty())
    {
        if (destination != nullptr && !isTarget(destination) && destination != source)
            GiveBack(destination);
        if (source != nullptr && !isTarget(source))
            GiveBack(source);
    }
    if (!opaqueStage)
        ReleaseTargets();

    s_InsideImageFilter = savedInside;
    s_ChainFirstTarget = savedFirst;
    s_ChainFinalTarget = savedFinal;
}
