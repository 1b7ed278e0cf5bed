#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine
{
namespace
{
// The live rect-transform children of `rect`, in order; other transforms are skipped.
template <class Visit> void ForEachRectChild(RectTransform* rect, Visit visit)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        Transform* child = rect->GetChild(i);
        if (TovraEngine::Object::op_Implicit(child) && child->GetClass() == qorvax::ClassOf<RectTransform>())
            visit(static_cast<RectTransform*>(child));
    }
}
} // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
{
    static qorvax::InternalCall<bool(RectTransform*, Vector2*, Camera*)> s_Call(
        "TovraEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(TovraEngine.RectTransform,"
        "TovraEngine.Vector2&,TovraEngine.Camera)");
    return s_Call(rect, &screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    static qorvax::InternalCall<void(Vector2*, Transform*, Canvas*, Vector2*)> s_Call(
        "TovraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(TovraEngine.Vector2&,TovraEngine.Transform,"
        "TovraEngine.Canvas,TovraEngine.Vector2&)");
    Vector2 result{};
    s_Call(&point, elementTransform, canvas, &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    static qorvax::InternalCall<void(RectTransform*, Canvas*, Rect*)> s_Call(
        "TovraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(TovraEngine.RectTransform,TovraEngine.Canvas,"
        "TovraEngine.Rect&)");
    Rect result{};
    s_Call(rectTransform, canvas, &result);
    return result;
}

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    if (TovraEngine::Object::op_Implicit(cam))
        return cam->ScreenPointToRay({screenPos.x, screenPos.y, 0.0f});
    Ray ray{};
    ray.ctor({screenPos.x, screenPos.y, -100.0f}, Vector3::get_forward());
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector3& worldPoint)
{
    worldPoint = Vector3::get_zero();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    Plane plane{};
    plane.ctor(rect->get_rotation() * Vector3::get_back(), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector2& localPoint)
{
    localPoint = Vector2::get_zero();
    Vector3 worldPoint{};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint))
        return false;
    localPoint = Vector2::FromVector3(rect->InverseTransformPoint(worldPoint));
    return true;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!TovraEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachRectChild(rect, [axis](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->get_pivot();
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!TovraEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachRectChild(rect, [](RectTransform* child) { FlipLayoutAxes(child, false, true); });

    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::RectTransformUtility);
