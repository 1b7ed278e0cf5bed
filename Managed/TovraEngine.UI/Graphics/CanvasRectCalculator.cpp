#include "Managed/TovraEngine.UI/Graphics/CanvasRectCalculator.h"

#include <algorithm>

#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"

namespace TovraEngine::UI
{
namespace
{
Rect MakeRect(float x, float y, float width, float height)
{
    Rect rect{};
    rect.ctor(x, y, width, height);
    return rect;
}
} // namespace

void CanvasRectCalculator::ctor()
{
    m_WorldCorners = qorvax::NewArray<Vector3>(4);
    m_CanvasCorners = qorvax::NewArray<Vector3>(4);
}

Rect CanvasRectCalculator::GetCanvasRect(RectTransform* t, Canvas* c)
{
    if (TovraEngine::Object::op_Equality(c, nullptr) || t == nullptr) qorvax::RaiseNullReference("");
    t->GetWorldCorners(m_WorldCorners);
    Transform* canvasTransform = c->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        m_CanvasCorners->Data()[i] = canvasTransform->InverseTransformPoint(m_WorldCorners->Data()[i]);
    const Vector3* corners = m_CanvasCorners->Data();
    return MakeRect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}

Rect ClipRectUtility::FindCullAndClipWorldRect(qorvax::List<RectMask2D*>* rectMaskParents, bool& validRect)
{
    if (rectMaskParents->get_Count() == 0)
    {
        validRect = false;
        return Rect{};
    }
    Rect current = rectMaskParents->get_Item(0)->get_canvasRect();
    for (int32_t i = 0; i < rectMaskParents->get_Count(); ++i)
        current = RectIntersect(current, rectMaskParents->get_Item(i)->get_canvasRect());
    if (current.get_width() <= 0 || current.get_height() <= 0)
    {
        validRect = false;
        return Rect{};
    }
    validRect = true;
    const float x = current.get_x(), y = current.get_y();
    return MakeRect(x, y, (x + current.get_width()) - x, (y + current.get_height()) - y);
}

Rect ClipRectUtility::RectIntersect(Rect a, Rect b)
{
    const float xMin = std::max(a.get_x(), b.get_x());
    const float xMax = std::min(a.get_x() + a.get_width(), b.get_x() + b.get_width());
    const float yMin = std::max(a.get_y(), b.get_y());
    const float yMax = std::min(a.get_y() + a.get_height(), b.get_y() + b.get_height());
    if (xMax >= xMin && yMax >= yMin) return MakeRect(xMin, yMin, xMax - xMin, yMax - yMin);
    return Rect{};
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::CanvasRectCalculator);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ClipRectUtility);
