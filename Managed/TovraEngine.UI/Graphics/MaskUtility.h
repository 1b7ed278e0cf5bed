#pragma once
// The hierarchy queries of masking: which components to tell when a mask changes, how many active
// stencil masks lie above an element, and which rectangle clippers enclose it.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/Graphics/MaskingInterfaces.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine::UI
{
class RectMask2D;

class MaskUtility : public qorvax::Object
{
public:
    // Every stencil-maskable component at or below the component's object, except on that object.
    static void NotifyStencilStateChanged(Component* mask);
    // The same for rectangle clippables, which look for their clipper again.
    static void Notify2DMaskStateChanged(Component* mask);
    // The transform of the first canvas at or above the transform that overrides sorting, else of
    // the outermost one; none without a canvas.
    static Transform* FindRootSortOverrideCanvas(Transform* start);
    // Active masks with an active graphic above the transform, up to and including the stop level.
    static int32_t GetStencilDepth(Transform* transform, Transform* stopAfter);
    // The nearest enabled clipper at or above the clippable; none when there is none.
    static RectMask2D* GetRectMaskForClippable(IRectClippable* clippable);
    // The clippers at and above the clipper, nearest first.
    static void GetRectMasksForClip(RectMask2D* clipper, qorvax::List<RectMask2D*>* masks);

    QORVAX_CLASS(MaskUtility, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "MaskUtility")
    {
        using Self = MaskUtility;
        c.Abstract();
        c.Sealed();
        c.Method("NotifyStencilStateChanged", &Self::NotifyStencilStateChanged);
        c.Method("Notify2DMaskStateChanged", &Self::Notify2DMaskStateChanged);
        c.Method("FindRootSortOverrideCanvas", &Self::FindRootSortOverrideCanvas);
        c.Method("GetStencilDepth", &Self::GetStencilDepth);
        c.Method("GetRectMaskForClippable", &Self::GetRectMaskForClippable);
        c.Method("GetRectMasksForClip", &Self::GetRectMasksForClip);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::MaskUtility);
