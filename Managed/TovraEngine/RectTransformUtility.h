#pragma once
// Screen points against canvas rectangles: whether a point falls inside one, pixel snapping, and conversions from
// the screen to world space and to a rectangle's local space; and the mirroring of layouts.
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine
{
class RectTransformUtility : public qorvax::Object
{
public:
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    // Without a live camera the ray runs from (x, y, -100) along +z, as a canvas drawn over the
    // screen is seen.
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector2& localPoint);
    // Children are flipped first, each without keeping its placement.
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    static Vector2 GetTransposed(Vector2 input) { return {input.y, input.x}; }

    QORVAX_CLASS(RectTransformUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine", "RectTransformUtility")
    {
        c.Sealed();
        c.Method("RectangleContainsScreenPoint", &RectTransformUtility::RectangleContainsScreenPoint);
        c.Method("PixelAdjustPoint", &RectTransformUtility::PixelAdjustPoint);
        c.Method("PixelAdjustRect", &RectTransformUtility::PixelAdjustRect);
        c.Method("ScreenPointToRay", &RectTransformUtility::ScreenPointToRay);
        c.Method("ScreenPointToWorldPointInRectangle", &RectTransformUtility::ScreenPointToWorldPointInRectangle);
        c.Method("ScreenPointToLocalPointInRectangle", &RectTransformUtility::ScreenPointToLocalPointInRectangle);
        c.Method("FlipLayoutOnAxis", &RectTransformUtility::FlipLayoutOnAxis);
        c.Method("FlipLayoutAxes", &RectTransformUtility::FlipLayoutAxes);
        c.Method("GetTransposed", &RectTransformUtility::GetTransposed);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RectTransformUtility);
