#include "Managed/TovraEngine.UI/Layout/RatioFitter.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"

namespace TovraEngine::UI
{
RectTransform* AspectRatioFitter::get_rectTransform()
{
    return LayoutComponents::CachedRectOf(this, m_Rect);
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (PropertySetHelper::SetStruct(m_AspectMode, value)) RefreshAspect();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetHelper::SetStruct(m_AspectRatio, value)) RefreshAspect();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void AspectRatioFitter::RefreshAspect()
{
    if (IsActive()) UpdateAspectRect();
}

Vector2 AspectRatioFitter::ParentSize()
{
    RectTransform* rect = get_rectTransform();
    RectTransform* parent = rect != nullptr ? LayoutComponents::AsRectTransform(rect->get_parent()) : nullptr;
    if (Object::op_Equality(parent, nullptr)) return Vector2{0, 0};
    return parent->get_rect().get_size();
}

float AspectRatioFitter::SizeDeltaFor(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    if (rect == nullptr) return size;
    return size - ParentSize().get_Item(axis) * (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

void AspectRatioFitter::UpdateAspectRect()
{
    RectTransform* rect = get_rectTransform();
    // On an object without a rectangle there is nothing to fit.
    if (!IsActive() || rect == nullptr) return;
    m_Tracker.Clear();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, DrivenProperties::kSizeDeltaY);
        rect->SetSizeWithCurrentAnchors(1, rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, DrivenProperties::kSizeDeltaX);
        rect->SetSizeWithCurrentAnchors(0, rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect, DrivenProperties::kPlacement);
        rect->set_anchorMin(Vector2{0, 0});
        rect->set_anchorMax(Vector2{1, 1});
        rect->set_anchoredPosition(Vector2{0, 0});
        Vector2 sizeDelta{0, 0};
        const Vector2 parent = ParentSize();
        // Fitting shrinks the axis the parent is too long on; enveloping grows the other.
        if ((m_AspectMode == AspectMode::FitInParent) != (parent.y * m_AspectRatio < parent.x))
            sizeDelta.y = SizeDeltaFor(parent.x / m_AspectRatio, 1);
        else
            sizeDelta.x = SizeDeltaFor(parent.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::AspectRatioFitter);
