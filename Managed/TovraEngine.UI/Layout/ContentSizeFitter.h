#pragma once
// Sizes its own rectangle to the minimum or preferred size its object's size sources report, per
// axis, inside the layout rebuild: the width is set before the vertical sizes are computed, so a
// height may follow the width just given.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
enum class FitMode : int32_t
{
    Unconstrained = 0,
    MinSize = 1,
    PreferredSize = 2,
};
QORVAX_ENUM(FitMode, "TovraEngine.UI.dll", "TovraEngine.UI", "FitMode")
{
    c.Value("Unconstrained", FitMode::Unconstrained);
    c.Value("MinSize", FitMode::MinSize);
    c.Value("PreferredSize", FitMode::PreferredSize);
}

class ContentSizeFitter : public UIComponentBase, public ILayoutSelfDriver
{
public:
    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    RectTransform* m_Rect;
    DrivenRectTransformTracker m_Tracker;

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    RectTransform* get_rectTransform();

    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { MarkLayoutDirty(); }
    void DriveHorizontal() override;
    void DriveVertical() override { FitAlongAxis(1); }
    void MarkLayoutDirty();

    QORVAX_CLASS(ContentSizeFitter, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "ContentSizeFitter")
    {
        using Self = ContentSizeFitter;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Content Size Fitter"), int32_t(141));
        c.Implements(qorvax::type<ILayoutSelfDriver>);
        c.Field("m_HorizontalFit", &Self::m_HorizontalFit, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_VerticalFit", &Self::m_VerticalFit, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Rect", &Self::m_Rect, qorvax::kFieldPrivate);
        c.Field("m_Tracker", &Self::m_Tracker, qorvax::kFieldPrivate);
        c.Property("horizontalFit", &Self::get_horizontalFit, &Self::set_horizontalFit);
        c.Property("verticalFit", &Self::get_verticalFit, &Self::set_verticalFit);
        c.Property("rectTransform", &Self::get_rectTransform);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
        c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &Self::DriveVertical);
        c.Method("MarkLayoutDirty", &Self::MarkLayoutDirty);
    }

private:
    void FitAlongAxis(int32_t axis);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::ContentSizeFitter);
