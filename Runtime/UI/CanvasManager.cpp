#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/UI/Canvas.h"

namespace
{
CanvasManager* s_CanvasManager = nullptr;

bool RootCanvasLess(const UI::Canvas* a, const UI::Canvas* b)
{
    const int mode = a->GetEffectiveRenderMode();
    if (mode != b->GetEffectiveRenderMode())
        return false;
    if (mode == UI::Canvas::kScreenSpaceCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (mode == UI::Canvas::kScreenSpaceOverlay)
        return a->GetSortRoot().GetSortingOrder() < b->GetSortRoot().GetSortingOrder();
    return false;
}
} // namespace

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager;
}

void CreateCanvasManager()
{
    if (s_CanvasManager == nullptr)
        s_CanvasManager = NewObjectWithLabel<CanvasManager>(kMemRenderer);
}

void DestroyCanvasManager()
{
    DeleteObjectWithLabel(s_CanvasManager, kMemRenderer);
    s_CanvasManager = nullptr;
}

void CanvasManager::AddRootCanvas(UI::Canvas& canvas)
{
    if (IsRootListed(canvas))
        return;
    auto place = m_RootCanvases.end();
    if (canvas.GetEffectiveRenderMode() == UI::Canvas::kScreenSpaceOverlay)
    {
        const int order = canvas.GetSortRoot().GetSortingOrder();
        place = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(), [order](const UI::Canvas* listed)
                             { return listed->GetSortRoot().GetSortingOrder() > order; });
    }
    m_RootCanvases.insert(place, &canvas);
}

void CanvasManager::RemoveRootCanvas(UI::Canvas& canvas)
{
    m_RootCanvases.erase(std::remove(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas), m_RootCanvases.end());
    RemovePendingRenderers(canvas);
}

void CanvasManager::SortRootCanvases()
{
    // Equivalent canvases keep their order of arrival.
    std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), &RootCanvasLess);
}

void CanvasManager::MarkRenderer(UI::Canvas* canvas, UI::CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    GameObject* gameObject = canvas->GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    m_PendingRenderers[canvas].insert(&renderer);
}

void CanvasManager::UnmarkRenderer(UI::Canvas* canvas, UI::CanvasRenderer& renderer)
{
    auto found = m_PendingRenderers.find(canvas);
    if (found == m_PendingRenderers.end())
        return;
    found->second.erase(&renderer);
    if (found->second.empty())
        m_PendingRenderers.erase(found);
}

void CanvasManager::RemovePendingRenderers(UI::Canvas& canvas)
{
    m_PendingRenderers.erase(&canvas);
}

void CanvasManager::MarkAllForRebuild()
{
    for (UI::Canvas* canvas : m_RootCanvases)
        canvas->MarkForRebuildRecursively();
}

int CanvasManager::GetRenderOrder(const UI::Canvas& canvas) const
{
    const auto found = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    return int(found - m_RootCanvases.begin());
}

bool CanvasManager::IsRootListed(const UI::Canvas& canvas) const
{
    return size_t(GetRenderOrder(canvas)) < m_RootCanvases.size();
}

CanvasManager::RendererSet* CanvasManager::GetPendingRenderers(UI::Canvas& canvas)
{
    auto found = m_PendingRenderers.find(&canvas);
    return found != m_PendingRenderers.end() ? &found->second : nullptr;
}

bool CanvasManager::IsPending(UI::Canvas& canvas, UI::CanvasRenderer& renderer)
{
    const RendererSet* set = GetPendingRenderers(canvas);
    return set != nullptr && set->count(&renderer) != 0;
}
