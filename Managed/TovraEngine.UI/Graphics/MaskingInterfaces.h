#pragma once
// What masks ask of the elements below them: a stencil value to recompute (stencil masks), and a
// clip rectangle and cull state to take (rectangle clippers).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::UI
{
class IStencilMaskable : public qorvax::Interface
{
public:
    virtual void UpdateStencilMasking() = 0;
    QORVAX_INTERFACE(IStencilMaskable, "TovraEngine.UI.dll", "TovraEngine.UI", "IStencilMaskable")
    {
        c.VirtualMethod("UpdateStencilMasking", &IStencilMaskable::UpdateStencilMasking);
    }
};

class IRectClippable : public qorvax::Interface
{
public:
    virtual void UpdateClipParent() = 0;
    virtual RectTransform* ClipRectTransform() = 0;
    virtual void CullByClipRect(Rect clipRect, bool validRect) = 0;
    virtual void SetClipRect(Rect clipRect, bool validRect) = 0;
    QORVAX_INTERFACE(IRectClippable, "TovraEngine.UI.dll", "TovraEngine.UI", "IRectClippable")
    {
        c.VirtualMethod("UpdateClipParent", &IRectClippable::UpdateClipParent);
        c.VirtualMethod("ClipRectTransform", &IRectClippable::ClipRectTransform);
        c.VirtualMethod("CullByClipRect", &IRectClippable::CullByClipRect);
        c.VirtualMethod("SetClipRect", &IRectClippable::SetClipRect);
    }
};
} // namespace TovraEngine::UI
