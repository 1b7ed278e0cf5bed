#include "Managed/TovraEngine.UI/Layout/LayoutGroup.h"

#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"

namespace TovraEngine::UI
{
void LayoutGroup::ctor()
{
    if (m_Padding == nullptr) m_Padding = qorvax::New<RectOffset>();
    m_RectChildren = qorvax::New<qorvax::List<RectTransform*>>();
}

RectTransform* LayoutGroup::get_rectTransform()
{
    return LayoutComponents::CachedRectOf(this, m_Rect);
}

void LayoutGroup::ComputeHorizontalInputs()
{
    m_RectChildren->Clear();
    qorvax::List<Component*>* exclusions = ListRecyclePool<Component*>::Get();
    RectTransform* rect = get_rectTransform();
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        RectTransform* child = LayoutComponents::AsRectTransform(rect->GetChild(i));
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy()) continue;
        // Disabled exclusions count too: one that does not ignore keeps the child in.
        LayoutComponents::Fill<ILayoutExclusion>(child, exclusions);
        bool takesPart = exclusions->get_Count() == 0;
        for (int32_t e = 0; e < exclusions->get_Count() && !takesPart; ++e)
            takesPart = !qorvax::detail::CrossCast<ILayoutExclusion>(exclusions->get_Item(e))->IgnoreLayout();
        if (takesPart) m_RectChildren->Add(child);
    }
    ListRecyclePool<Component*>::Release(exclusions);
    m_Tracker.Clear();
}

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    Transform* parent = get_transform()->get_parent();
    if (parent != nullptr)
    {
        qorvax::List<Component*>* containers = ListRecyclePool<Component*>::Get();
        LayoutComponents::Fill<ILayoutContainer>(parent, containers);
        const bool nested = containers->get_Count() > 0;
        ListRecyclePool<Component*>::Release(containers);
        if (nested) return;
    }
    MarkLayoutDirty();
}

void LayoutGroup::MarkLayoutDirty()
{
    if (!IsActive()) return;
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void LayoutGroup::StoreAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

float LayoutGroup::PaddingSum(int32_t axis)
{
    if (m_Padding == nullptr) return 0;
    return float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
}

float LayoutGroup::PaddingStart(int32_t axis)
{
    if (m_Padding == nullptr) return 0;
    return float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
}

float LayoutGroup::AlignedStart(int32_t axis, float required)
{
    const float requiredSpace = required + PaddingSum(axis);
    const float surplus = get_rectTransform()->get_rect().get_size().get_Item(axis) - requiredSpace;
    const int32_t alignment = int32_t(m_ChildAlignment);
    const float factor = float(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return PaddingStart(axis) + surplus * factor;
}

void LayoutGroup::PlaceChild(RectTransform* child, int32_t axis, float position, float size)
{
    if (child == nullptr) return;
    m_Tracker.Add(this, child, DrivenProperties::kPlacement);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? 0 : 2, position, size);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::LayoutGroup);
