#pragma once
// Rectangles of rect transforms in a canvas's space, and their intersection: what rectangle
// clippers hand the canvas renderers.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class RectMask2D;

class CanvasRectCalculator : public qorvax::Object
{
public:
    qorvax::Array<Vector3>* m_WorldCorners;
    qorvax::Array<Vector3>* m_CanvasCorners;

    void ctor();
    // From the corners at (x, y) and (x + width, y + height); a missing canvas raises the
    // null-reference error.
    Rect GetCanvasRect(RectTransform* t, Canvas* c);

    QORVAX_CLASS(CanvasRectCalculator, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "CanvasRectCalculator")
    {
        c.Field("m_WorldCorners", &CanvasRectCalculator::m_WorldCorners, qorvax::kFieldPrivate);
        c.Field("m_CanvasCorners", &CanvasRectCalculator::m_CanvasCorners, qorvax::kFieldPrivate);
        c.Constructor(&CanvasRectCalculator::ctor);
        c.Method("GetCanvasRect", &CanvasRectCalculator::GetCanvasRect);
    }
};

class ClipRectUtility : public qorvax::Object
{
public:
    // The intersection of the clippers' canvas rectangles; valid only with a positive area.
    static Rect FindCullAndClipWorldRect(qorvax::List<RectMask2D*>* rectMaskParents, bool& validRect);
    // (0, 0, 0, 0) when the rectangles do not meet.
    static Rect RectIntersect(Rect a, Rect b);

    QORVAX_CLASS(ClipRectUtility, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "ClipRectUtility")
    {
        c.Abstract();
        c.Sealed();
        c.Method("FindCullAndClipWorldRect", &ClipRectUtility::FindCullAndClipWorldRect);
        c.Method("RectIntersect", &ClipRectUtility::RectIntersect);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::CanvasRectCalculator);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ClipRectUtility);
