#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"

#include <algorithm>
#include <limits>

#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"

namespace TovraEngine::UI
{
namespace
{
float MinWidthOf(ILayoutSizeSource* e) { return e->MinWidth(); }
float PreferredWidthOf(ILayoutSizeSource* e) { return e->PreferredWidth(); }
float FlexibleWidthOf(ILayoutSizeSource* e) { return e->FlexibleWidth(); }
float MinHeightOf(ILayoutSizeSource* e) { return e->MinHeight(); }
float PreferredHeightOf(ILayoutSizeSource* e) { return e->PreferredHeight(); }
float FlexibleHeightOf(ILayoutSizeSource* e) { return e->FlexibleHeight(); }
} // namespace

float LayoutSizeQuery::MergedMinWidth(RectTransform* rect) { return MergeSizeQuantity(rect, &MinWidthOf, 0); }
float LayoutSizeQuery::MergedPreferredWidth(RectTransform* rect)
{
    return std::max(MergeSizeQuantity(rect, &MinWidthOf, 0), MergeSizeQuantity(rect, &PreferredWidthOf, 0));
}
float LayoutSizeQuery::MergedFlexibleWidth(RectTransform* rect) { return MergeSizeQuantity(rect, &FlexibleWidthOf, 0); }
float LayoutSizeQuery::MergedMinHeight(RectTransform* rect) { return MergeSizeQuantity(rect, &MinHeightOf, 0); }
float LayoutSizeQuery::MergedPreferredHeight(RectTransform* rect)
{
    return std::max(MergeSizeQuantity(rect, &MinHeightOf, 0), MergeSizeQuantity(rect, &PreferredHeightOf, 0));
}
float LayoutSizeQuery::MergedFlexibleHeight(RectTransform* rect) { return MergeSizeQuantity(rect, &FlexibleHeightOf, 0); }

float LayoutSizeQuery::MergedMin(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? MergedMinWidth(rect) : MergedMinHeight(rect);
}
float LayoutSizeQuery::MergedPreferred(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? MergedPreferredWidth(rect) : MergedPreferredHeight(rect);
}
float LayoutSizeQuery::MergedFlexible(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? MergedFlexibleWidth(rect) : MergedFlexibleHeight(rect);
}

float LayoutSizeQuery::MergeSizeQuantity(RectTransform* rect, SizeSelector property, float defaultValue)
{
    ILayoutSizeSource* source = nullptr;
    return MergeSizeQuantity(rect, property, defaultValue, source);
}

float LayoutSizeQuery::MergeSizeQuantity(RectTransform* rect, SizeSelector property, float defaultValue,
                                         ILayoutSizeSource*& source)
{
    source = nullptr;
    if (rect == nullptr) return 0;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    LayoutComponents::Fill<ILayoutSizeSource>(rect, components);
    float value = defaultValue;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        if (LayoutComponents::IsDisabledBehaviour(component)) continue;
        auto* layout = qorvax::detail::CrossCast<ILayoutSizeSource>(component);
        const int32_t priority = layout->LayoutPriority();
        if (priority < bestPriority) continue;
        const float quantity = property(layout);
        if (quantity < 0) continue;
        if (priority > bestPriority)
        {
            value = quantity;
            bestPriority = priority;
            source = layout;
        }
        else if (quantity > value)
        {
            value = quantity;
            source = layout;
        }
    }
    ListRecyclePool<Component*>::Release(components);
    return value;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::LayoutSizeQuery);
