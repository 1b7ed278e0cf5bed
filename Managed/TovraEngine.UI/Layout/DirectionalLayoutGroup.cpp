#include "Managed/TovraEngine.UI/Layout/DirectionalLayoutGroup.h"

#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
void DirectionalLayoutGroup::ctor()
{
    LayoutGroup::ctor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

DirectionalLayoutGroup::ChildSizes DirectionalLayoutGroup::SizesOf(RectTransform* child, int32_t axis)
{
    ChildSizes sizes{LayoutSizeQuery::MergedMin(child, axis), LayoutSizeQuery::MergedPreferred(child, axis),
                     LayoutSizeQuery::MergedFlexible(child, axis)};
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        sizes.flexible = Mathf::Max(sizes.flexible, 1);
    return sizes;
}

void DirectionalLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float combinedPadding = PaddingSum(axis);
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    const bool across = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const ChildSizes sizes = SizesOf(m_RectChildren->get_Item(i), axis);
        if (across)
        {
            totalMin = Mathf::Max(sizes.min + combinedPadding, totalMin);
            totalPreferred = Mathf::Max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = Mathf::Max(sizes.flexible, totalFlexible);
        }
        else
        {
            totalMin += sizes.min + m_Spacing;
            totalPreferred += sizes.preferred + m_Spacing;
            totalFlexible += sizes.flexible;
        }
    }
    if (!across && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    StoreAxisTotals(totalMin, Mathf::Max(totalMin, totalPreferred), totalFlexible, axis);
}

void DirectionalLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
{
    const float size = get_rectTransform()->get_rect().get_size().get_Item(axis);
    const bool across = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    if (across)
    {
        const float innerSize = size - PaddingSum(axis);
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            const ChildSizes sizes = SizesOf(child, axis);
            // The upper bound is the whole size, padding included.
            const float childSize =
                Mathf::Clamp(innerSize, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            PlaceChild(child, axis, AlignedStart(axis, childSize), childSize);
        }
        return;
    }

    const float totalMin = TotalMinOnAxis(axis);
    const float totalPreferred = TotalPreferredOnAxis(axis);
    const float totalFlexible = TotalFlexibleOnAxis(axis);
    float position = PaddingStart(axis);
    // Alignment moves the children only when nothing stretches and the preferred sizes leave room.
    if (totalFlexible == 0 && totalPreferred < size)
        position = AlignedStart(axis, totalPreferred - PaddingSum(axis));
    float minToPreferred = 0;
    if (totalMin != totalPreferred)
        minToPreferred = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float flexibleMultiplier = 0;
    if (size > totalPreferred && totalFlexible > 0) flexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        const ChildSizes sizes = SizesOf(child, axis);
        const float childSize =
            Mathf::Lerp(sizes.min, sizes.preferred, minToPreferred) + sizes.flexible * flexibleMultiplier;
        PlaceChild(child, axis, position, childSize);
        position += childSize + m_Spacing;
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::DirectionalLayoutGroup);
