#pragma once
// What the rebuild registry queues and the stages it runs: three on the layout queue, then two on
// the graphic queue.
#include "Managed/TovraEngine/Transform.h"

namespace TovraEngine::UI
{
enum class RebuildStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};
QORVAX_ENUM(RebuildStage, "TovraEngine.UI.dll", "TovraEngine.UI", "RebuildStage")
{
    c.Value("BeforeLayout", RebuildStage::BeforeLayout);
    c.Value("Layout", RebuildStage::Layout);
    c.Value("AfterLayout", RebuildStage::AfterLayout);
    c.Value("BeforeRender", RebuildStage::BeforeRender);
    c.Value("LateBeforeRender", RebuildStage::LateBeforeRender);
}

class IRebuildElement : public qorvax::Interface
{
public:
    // The rebuild steps do nothing unless an element has work in them.
    virtual void Rebuild(RebuildStage) {}
    // Sorts the layout queue and is the context of a logged exception.
    virtual Transform* ElementTransform() = 0;
    virtual void OnLayoutRebuildDone() {}
    // Also sent when the element leaves the graphic queue without being rebuilt.
    virtual void OnGraphicRebuildDone() {}
    virtual bool IsDestroyed() = 0;

    QORVAX_INTERFACE(IRebuildElement, "TovraEngine.UI.dll", "TovraEngine.UI", "IRebuildElement")
    {
        c.VirtualMethod("Rebuild", &IRebuildElement::Rebuild);
        c.VirtualMethod("ElementTransform", &IRebuildElement::ElementTransform);
        c.VirtualMethod("OnLayoutRebuildDone", &IRebuildElement::OnLayoutRebuildDone);
        c.VirtualMethod("OnGraphicRebuildDone", &IRebuildElement::OnGraphicRebuildDone);
        c.VirtualMethod("IsDestroyed", &IRebuildElement::IsDestroyed);
    }
};
} // namespace TovraEngine::UI
