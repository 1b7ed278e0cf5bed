#pragma once
// A row: children along x, each filling the height within its limits.
#include "Managed/TovraEngine.UI/Layout/DirectionalLayoutGroup.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
class HorizontalLayoutGroup : public DirectionalLayoutGroup
{
public:
    void ComputeHorizontalInputs() override
    {
        LayoutGroup::ComputeHorizontalInputs();
        ComputeAxisTotals(0, false);
    }
    void ComputeVerticalInputs() override { ComputeAxisTotals(1, false); }
    void DriveHorizontal() override { PlaceChildrenOnAxis(0, false); }
    void DriveVertical() override { PlaceChildrenOnAxis(1, false); }

    QORVAX_CLASS(HorizontalLayoutGroup, DirectionalLayoutGroup, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "HorizontalLayoutGroup")
    {
        using Self = HorizontalLayoutGroup;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Horizontal Layout Group"),
                    int32_t(150));
        c.VirtualMethod("ComputeHorizontalInputs", &Self::ComputeHorizontalInputs);
        c.VirtualMethod("ComputeVerticalInputs", &Self::ComputeVerticalInputs);
        c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &Self::DriveVertical);
    }
};
} // namespace TovraEngine::UI
