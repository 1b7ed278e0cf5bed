#include "Runtime/UI/Canvas.h"

#include <algorithm>

#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{

void Canvas::UpdateBatches(bool refit)
{
    const bool fitted = refit || m_RefitPending;
    if (fitted)
    {
        FitRootTransform(true);
        m_RefitPending = false;
    }
    Transform* transform = GetTransformPtr();
    m_CanvasAlpha = m_ParentCanvas != nullptr
                        ? CalculateGroupAlpha(transform, m_ParentCanvas->GetTransformPtr(), m_ParentCanvas->m_CanvasAlpha)
                        : CalculateGroupAlpha(transform, nullptr, 1.0f);

    // Renderers write into the instructions the running jobs read: those finish first.
    CanvasBatcher::Sync(m_BatchData);
    if (m_RenderData.HasFlags(CanvasRenderData::kRebuildInstructions))
        RebuildInstructionList();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        if (CanvasManager::RendererSet* pending = manager->GetPendingRenderers(*this))
        {
            const CanvasManager::RendererSet renderers = std::move(*pending);
            manager->RemovePendingRenderers(*this);
            for (CanvasRenderer* renderer : renderers)
                renderer->SynchroniseToCanvas();
        }

    if (m_RenderData.HasFlags(CanvasRenderData::kRebuildBatches))
    {
        const Canvas& root = GetRootCanvas();
        CanvasBatchSettings settings;
        settings.checkEmptyRectangles = GetEffectiveRenderMode() != kWorldSpace;
        settings.bucketSize = root.m_SortingBucketNormalizedSize != 0.0f ? root.m_SortingBucketNormalizedSize : 0.1f;
        if (auto* rect = dynamic_cast<RectTransform*>(transform))
        {
            const Vector2f& size = rect->GetSizeDelta();
            settings.minimumCellSize = int(std::max(size.x, size.y) * settings.bucketSize);
        }
        const int count = m_CanvasAlpha > 0.0f ? int(m_RenderData.instructions.size()) : 0;
        CanvasBatcher::Build(m_BatchData, count, m_RenderData.instructions.data(), m_CanvasAlpha,
                             m_RenderData.totalVertices, m_RenderData.totalIndices, settings);
        m_RenderData.flags = uint16_t(m_RenderData.flags & ~CanvasRenderData::kRebuildBatches);
        SetBoundsDirtyUpwards();
    }

    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateBatches(fitted);
    if (m_DepthsPending && &GetSortRoot() == this)
        AssignAbsoluteDepths();
}

const MinMaxAABB& Canvas::GetBounds()
{
    if (m_BoundsDirty)
    {
        CanvasBatcher::Sync(m_BatchData);
        m_Bounds = m_BatchData.bounds;
        for (Canvas* nested : m_NestedCanvases)
        {
            const MinMaxAABB& inner = nested->GetBounds();
            if (!inner.IsEmpty())
            {
                m_Bounds.Encapsulate(inner.m_Min);
                m_Bounds.Encapsulate(inner.m_Max);
            }
        }
        m_BoundsDirty = false;
    }
    return m_Bounds;
}

} // namespace UI
