#include "Managed/TovraEngine.UI/Layout/ContentSizeFitter.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"

namespace TovraEngine::UI
{
RectTransform* ContentSizeFitter::get_rectTransform()
{
    return LayoutComponents::CachedRectOf(this, m_Rect);
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (PropertySetHelper::SetStruct(m_HorizontalFit, value)) MarkLayoutDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (PropertySetHelper::SetStruct(m_VerticalFit, value)) MarkLayoutDirty();
}

void ContentSizeFitter::MarkLayoutDirty()
{
    if (!IsActive()) return;
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void ContentSizeFitter::DriveHorizontal()
{
    m_Tracker.Clear();
    FitAlongAxis(0);
}

void ContentSizeFitter::FitAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rect = get_rectTransform();
    m_Tracker.Add(this, rect, axis == 0 ? DrivenProperties::kSizeDeltaX : DrivenProperties::kSizeDeltaY);
    const float size = fit == FitMode::MinSize ? LayoutSizeQuery::MergedMin(rect, axis)
                                               : LayoutSizeQuery::MergedPreferred(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ContentSizeFitter);
