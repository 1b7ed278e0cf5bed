#pragma once
// Merges the sizes an object's components report into one answer per quantity: within the highest
// priority that reports anything, the largest report wins; a negative report defers.
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class LayoutSizeQuery : public qorvax::Object
{
public:
    using SizeSelector = float (*)(ILayoutSizeSource*);

    static float MergedMinWidth(RectTransform* rect);
    static float MergedPreferredWidth(RectTransform* rect);
    static float MergedFlexibleWidth(RectTransform* rect);
    static float MergedMinHeight(RectTransform* rect);
    static float MergedPreferredHeight(RectTransform* rect);
    static float MergedFlexibleHeight(RectTransform* rect);
    // Axis 0 is horizontal, any other value vertical.
    static float MergedMin(RectTransform* rect, int32_t axis);
    static float MergedPreferred(RectTransform* rect, int32_t axis);
    static float MergedFlexible(RectTransform* rect, int32_t axis);
    static float MergeSizeQuantity(RectTransform* rect, SizeSelector property, float defaultValue);
    // Also yields the source whose value won; none when the default stands.
    static float MergeSizeQuantity(RectTransform* rect, SizeSelector property, float defaultValue,
                                   ILayoutSizeSource*& source);

    QORVAX_CLASS(LayoutSizeQuery, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "LayoutSizeQuery")
    {
        c.Abstract();
        c.Sealed();
        c.Method("MergedMinWidth", &LayoutSizeQuery::MergedMinWidth);
        c.Method("MergedPreferredWidth", &LayoutSizeQuery::MergedPreferredWidth);
        c.Method("MergedFlexibleWidth", &LayoutSizeQuery::MergedFlexibleWidth);
        c.Method("MergedMinHeight", &LayoutSizeQuery::MergedMinHeight);
        c.Method("MergedPreferredHeight", &LayoutSizeQuery::MergedPreferredHeight);
        c.Method("MergedFlexibleHeight", &LayoutSizeQuery::MergedFlexibleHeight);
        c.Method("MergedMin", &LayoutSizeQuery::MergedMin);
        c.Method("MergedPreferred", &LayoutSizeQuery::MergedPreferred);
        c.Method("MergedFlexible", &LayoutSizeQuery::MergedFlexible);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::LayoutSizeQuery);
