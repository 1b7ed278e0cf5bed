#pragma once
// The base of the components that size and place their children: padding, child alignment, the
// children that take part, the totals reported to the parent's layout, and the placing of one
// child from the group's left or top edge.
#include <cmath>
#include <type_traits>

#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Managed/TovraEngine/ValueClasses.h"

namespace TovraEngine::UI
{
class LayoutGroup : public UIComponentBase, public ILayoutSizeSource, public ILayoutContainer
{
public:
    RectOffset* m_Padding;
    TextAnchor m_ChildAlignment;
    RectTransform* m_Rect;
    DrivenRectTransformTracker m_Tracker;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    qorvax::List<RectTransform*>* m_RectChildren;

    void ctor();

    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value) { UpdateProperty(m_Padding, value); }
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value) { UpdateProperty(m_ChildAlignment, value); }
    RectTransform* get_rectTransform();
    // The children the last horizontal computing pass found taking part, in child order.
    qorvax::List<RectTransform*>* get_rectChildren() { return m_RectChildren; }

    // Rebuilds the children list; every descendant calls it first.
    void ComputeHorizontalInputs() override;
    float MinWidth() override { return m_TotalMinSize.x; }
    float PreferredWidth() override { return m_TotalPreferredSize.x; }
    float FlexibleWidth() override { return m_TotalFlexibleSize.x; }
    float MinHeight() override { return m_TotalMinSize.y; }
    float PreferredHeight() override { return m_TotalPreferredSize.y; }
    float FlexibleHeight() override { return m_TotalFlexibleSize.y; }
    int32_t LayoutPriority() override { return 0; }

    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override { MarkLayoutDirty(); }
    virtual void OnTransformChildrenChanged() { MarkLayoutDirty(); }
    // Only a root group follows its own size: a nested group is laid out by its parent.
    void OnRectTransformDimensionsChange() override;

    void MarkLayoutDirty();
    float TotalMinOnAxis(int32_t axis) { return m_TotalMinSize.get_Item(axis); }
    float TotalPreferredOnAxis(int32_t axis) { return m_TotalPreferredSize.get_Item(axis); }
    float TotalFlexibleOnAxis(int32_t axis) { return m_TotalFlexibleSize.get_Item(axis); }
    void StoreAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // Where content of `required` size (padding excluded) starts on the axis under the alignment.
    float AlignedStart(int32_t axis, float required);
    // Places the child from the group's left (axis 0) or top (axis 1) edge.
    void PlaceChild(RectTransform* child, int32_t axis, float position, float size);
    // The padding's sum across the axis (left + right, or top + bottom) and its start (left or
    // top); a group without a padding object has none.
    float PaddingSum(int32_t axis);
    float PaddingStart(int32_t axis);

    // Stores a setting and marks the layout, only when the value really changed: NaN equals NaN
    // and 0 equals -0; a reference is kept when both are none or the current one's own equality
    // accepts the new one.
    template <class T> void UpdateProperty(T& field, T value)
    {
        if (SameSetting(field, value)) return;
        field = value;
        MarkLayoutDirty();
    }

    QORVAX_CLASS(LayoutGroup, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "LayoutGroup")
    {
        using Self = LayoutGroup;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Abstract();
        c.Implements(qorvax::type<ILayoutSizeSource>);
        c.Implements(qorvax::type<ILayoutContainer>);
        c.Field("m_Padding", &Self::m_Padding, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_ChildAlignment", &Self::m_ChildAlignment, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Alignment");
        c.Field("m_Rect", &Self::m_Rect, qorvax::kFieldPrivate);
        c.Field("m_Tracker", &Self::m_Tracker, qorvax::kFieldPrivate);
        c.Field("m_TotalMinSize", &Self::m_TotalMinSize, qorvax::kFieldPrivate);
        c.Field("m_TotalPreferredSize", &Self::m_TotalPreferredSize, qorvax::kFieldPrivate);
        c.Field("m_TotalFlexibleSize", &Self::m_TotalFlexibleSize, qorvax::kFieldPrivate);
        c.Field("m_RectChildren", &Self::m_RectChildren, qorvax::kFieldPrivate);
        c.Constructor(&Self::ctor);
        c.Property("padding", &Self::get_padding, &Self::set_padding);
        c.Property("childAlignment", &Self::get_childAlignment, &Self::set_childAlignment);
        c.Property("rectTransform", &Self::get_rectTransform);
        c.Property("rectChildren", &Self::get_rectChildren);
        c.VirtualMethod("ComputeHorizontalInputs", &Self::ComputeHorizontalInputs);
        c.VirtualMethod("MinWidth", &Self::MinWidth);
        c.VirtualMethod("PreferredWidth", &Self::PreferredWidth);
        c.VirtualMethod("FlexibleWidth", &Self::FlexibleWidth);
        c.VirtualMethod("MinHeight", &Self::MinHeight);
        c.VirtualMethod("PreferredHeight", &Self::PreferredHeight);
        c.VirtualMethod("FlexibleHeight", &Self::FlexibleHeight);
        c.VirtualMethod("LayoutPriority", &Self::LayoutPriority);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
        c.VirtualMethod("OnTransformChildrenChanged", &Self::OnTransformChildrenChanged);
        c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
        c.Method("MarkLayoutDirty", &Self::MarkLayoutDirty);
        c.Method("TotalMinOnAxis", &Self::TotalMinOnAxis);
        c.Method("TotalPreferredOnAxis", &Self::TotalPreferredOnAxis);
        c.Method("TotalFlexibleOnAxis", &Self::TotalFlexibleOnAxis);
        c.Method("StoreAxisTotals", &Self::StoreAxisTotals);
        c.Method("AlignedStart", &Self::AlignedStart);
        c.Method("PlaceChild", &Self::PlaceChild);
    }

private:
    template <class T> static bool SameSetting(const T& current, const T& value)
    {
        if constexpr (std::is_pointer_v<T>)
            return current == nullptr ? value == nullptr : current->Equals(value);
        else if constexpr (std::is_same_v<T, Vector2>)
            return SameFloat(current.x, value.x) && SameFloat(current.y, value.y);
        else if constexpr (std::is_floating_point_v<T>)
            return SameFloat(current, value);
        else
            return current == value;
    }
    static bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::LayoutGroup);
