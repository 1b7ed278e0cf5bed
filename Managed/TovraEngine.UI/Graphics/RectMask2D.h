#pragma once
// A rectangle clipper: the graphics below it are clipped to its rectangle by the canvas renderer,
// without the stencil buffer, and those wholly outside are culled. Nested clippers intersect.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRectCalculator.h"
#include "Managed/TovraEngine.UI/Graphics/MaskingInterfaces.h"
#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
class RectMask2D : public UIComponentBase, public IRectClipper, public IRaycastLocationFilter
{
public:
    CanvasRectCalculator* m_CanvasRectCalculator;
    RectTransform* m_RectTransform;
    // Clippables travel as their objects: an interface reference is not the address of an object.
    qorvax::List<qorvax::Object*>* m_ClipTargets;
    bool m_ShouldRecalculateClipRects;
    qorvax::List<RectMask2D*>* m_Clippers;
    Rect m_LastClipRectCanvasSpace;
    bool m_LastValidClipRect;
    bool m_ForceClip;

    void ctor();

    RectTransform* get_rectTransform();
    // This rectangle in the space of the outermost canvas above it.
    Rect get_canvasRect();
    void AddClippable(IRectClippable* clippable);
    void RemoveClippable(IRectClippable* clippable);
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    void ApplyClipping() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    QORVAX_CLASS(RectMask2D, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "RectMask2D")
    {
        using Self = RectMask2D;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/2D Rect Mask"));
        c.Implements(qorvax::type<IRectClipper>);
        c.Implements(qorvax::type<IRaycastLocationFilter>);
        c.Field("m_CanvasRectCalculator", &Self::m_CanvasRectCalculator, qorvax::kFieldPrivate);
        c.Field("m_RectTransform", &Self::m_RectTransform, qorvax::kFieldPrivate);
        c.Field("m_ClipTargets", &Self::m_ClipTargets, qorvax::kFieldPrivate);
        c.Field("m_ShouldRecalculateClipRects", &Self::m_ShouldRecalculateClipRects, qorvax::kFieldPrivate);
        c.Field("m_Clippers", &Self::m_Clippers, qorvax::kFieldPrivate);
        c.Field("m_LastClipRectCanvasSpace", &Self::m_LastClipRectCanvasSpace, qorvax::kFieldPrivate);
        c.Field("m_LastValidClipRect", &Self::m_LastValidClipRect, qorvax::kFieldPrivate);
        c.Field("m_ForceClip", &Self::m_ForceClip, qorvax::kFieldPrivate);
        c.Constructor(&Self::ctor);
        c.Property("rectTransform", &Self::get_rectTransform);
        c.Property("canvasRect", &Self::get_canvasRect);
        c.Method("AddClippable", &Self::AddClippable);
        c.Method("RemoveClippable", &Self::RemoveClippable);
        c.VirtualMethod("IsRaycastLocationValid", &Self::IsRaycastLocationValid);
        c.VirtualMethod("ApplyClipping", &Self::ApplyClipping);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("OnTransformParentChanged", &Self::OnTransformParentChanged);
        c.VirtualMethod("OnCanvasHierarchyChanged", &Self::OnCanvasHierarchyChanged);
    }

private:
    static IRectClippable* TargetAt(qorvax::List<qorvax::Object*>* targets, int32_t i);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::RectMask2D);
