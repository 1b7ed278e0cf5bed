#pragma once
// A layout group that lines its children up along one axis with spacing: below the preferred total
// every child shrinks towards its minimum by the same fraction, above it the surplus is shared by
// flexible weights. Across the axis each child fills the group within its own limits.
#include "Managed/TovraEngine.UI/Layout/LayoutGroup.h"

namespace TovraEngine::UI
{
class DirectionalLayoutGroup : public LayoutGroup
{
public:
    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

    void ctor();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { UpdateProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { UpdateProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { UpdateProperty(m_ChildForceExpandHeight, value); }

    // Axis 0 horizontal, 1 vertical; `isVertical` tells a column from a row.
    void ComputeAxisTotals(int32_t axis, bool isVertical);
    void PlaceChildrenOnAxis(int32_t axis, bool isVertical);

    QORVAX_CLASS(DirectionalLayoutGroup, LayoutGroup, "TovraEngine.UI.dll", "TovraEngine.UI", "DirectionalLayoutGroup")
    {
        using Self = DirectionalLayoutGroup;
        c.Abstract();
        c.Field("m_Spacing", &Self::m_Spacing, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_ChildForceExpandWidth", &Self::m_ChildForceExpandWidth, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_ChildForceExpandHeight", &Self::m_ChildForceExpandHeight, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("spacing", &Self::get_spacing, &Self::set_spacing);
        c.Property("childForceExpandWidth", &Self::get_childForceExpandWidth, &Self::set_childForceExpandWidth);
        c.Property("childForceExpandHeight", &Self::get_childForceExpandHeight, &Self::set_childForceExpandHeight);
        c.Method("ComputeAxisTotals", &Self::ComputeAxisTotals);
        c.Method("PlaceChildrenOnAxis", &Self::PlaceChildrenOnAxis);
    }

private:
    struct ChildSizes
    {
        float min, preferred, flexible;
    };
    ChildSizes SizesOf(RectTransform* child, int32_t axis);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::DirectionalLayoutGroup);
