#pragma once
// Overrides the sizes other components of its object report (priority 1 over their 0), or takes
// the object out of its parent group's layout.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class LayoutElement : public UIComponentBase, public ILayoutSizeSource, public ILayoutExclusion
{
public:
    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

    void ctor();

    bool get_ignoreLayout() { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    float get_minWidth() { return m_MinWidth; }
    void set_minWidth(float value) { SetSize(m_MinWidth, value); }
    float get_minHeight() { return m_MinHeight; }
    void set_minHeight(float value) { SetSize(m_MinHeight, value); }
    float get_preferredWidth() { return m_PreferredWidth; }
    void set_preferredWidth(float value) { SetSize(m_PreferredWidth, value); }
    float get_preferredHeight() { return m_PreferredHeight; }
    void set_preferredHeight(float value) { SetSize(m_PreferredHeight, value); }
    float get_flexibleWidth() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value) { SetSize(m_FlexibleWidth, value); }
    float get_flexibleHeight() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value) { SetSize(m_FlexibleHeight, value); }

    bool IgnoreLayout() override { return m_IgnoreLayout; }
    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return m_MinWidth; }
    float PreferredWidth() override { return m_PreferredWidth; }
    float FlexibleWidth() override { return m_FlexibleWidth; }
    float MinHeight() override { return m_MinHeight; }
    float PreferredHeight() override { return m_PreferredHeight; }
    float FlexibleHeight() override { return m_FlexibleHeight; }
    int32_t LayoutPriority() override { return 1; }

    void MarkLayoutDirty();
    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }
    void OnTransformParentChanged() override { MarkLayoutDirty(); }
    void OnBeforeTransformParentChanged() override { MarkLayoutDirty(); }
    void OnDidApplyAnimationProperties() override { MarkLayoutDirty(); }

    QORVAX_CLASS(LayoutElement, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "LayoutElement")
    {
        using Self = LayoutElement;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Layout Element"), int32_t(140));
        c.Implements(qorvax::type<ILayoutSizeSource>);
        c.Implements(qorvax::type<ILayoutExclusion>);
        c.Field("m_IgnoreLayout", &Self::m_IgnoreLayout, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_MinWidth", &Self::m_MinWidth, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_MinHeight", &Self::m_MinHeight, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_PreferredWidth", &Self::m_PreferredWidth, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_PreferredHeight", &Self::m_PreferredHeight, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_FlexibleWidth", &Self::m_FlexibleWidth, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_FlexibleHeight", &Self::m_FlexibleHeight, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("ignoreLayout", &Self::get_ignoreLayout, &Self::set_ignoreLayout);
        c.Property("minWidth", &Self::get_minWidth, &Self::set_minWidth);
        c.Property("minHeight", &Self::get_minHeight, &Self::set_minHeight);
        c.Property("preferredWidth", &Self::get_preferredWidth, &Self::set_preferredWidth);
        c.Property("preferredHeight", &Self::get_preferredHeight, &Self::set_preferredHeight);
        c.Property("flexibleWidth", &Self::get_flexibleWidth, &Self::set_flexibleWidth);
        c.Property("flexibleHeight", &Self::get_flexibleHeight, &Self::set_flexibleHeight);
        c.VirtualMethod("IgnoreLayout", &Self::IgnoreLayout);
        DescribeLayoutSizeMethods<Self>(c);
        c.Method("MarkLayoutDirty", &Self::MarkLayoutDirty);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("OnTransformParentChanged", &Self::OnTransformParentChanged);
        c.VirtualMethod("OnBeforeTransformParentChanged", &Self::OnBeforeTransformParentChanged);
        c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
    }

private:
    void SetSize(float& field, float value);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::LayoutElement);
