#pragma once
// A column: children along y, each filling the width within its limits.
#include "Managed/TovraEngine.UI/Layout/DirectionalLayoutGroup.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
class VerticalLayoutGroup : public DirectionalLayoutGroup
{
public:
    void ComputeHorizontalInputs() override
    {
        LayoutGroup::ComputeHorizontalInputs();
        ComputeAxisTotals(0, true);
    }
    void ComputeVerticalInputs() override { ComputeAxisTotals(1, true); }
    void DriveHorizontal() override { PlaceChildrenOnAxis(0, true); }
    void DriveVertical() override { PlaceChildrenOnAxis(1, true); }

    QORVAX_CLASS(VerticalLayoutGroup, DirectionalLayoutGroup, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "VerticalLayoutGroup")
    {
        using Self = VerticalLayoutGroup;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Vertical Layout Group"),
                    int32_t(151));
        c.VirtualMethod("ComputeHorizontalInputs", &Self::ComputeHorizontalInputs);
        c.VirtualMethod("ComputeVerticalInputs", &Self::ComputeVerticalInputs);
        c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &Self::DriveVertical);
    }
};
} // namespace TovraEngine::UI
