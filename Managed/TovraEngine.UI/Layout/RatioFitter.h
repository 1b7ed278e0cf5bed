#pragma once
// Keeps its own rectangle at a width-to-height ratio, from one of its sides or from the parent's
// rectangle. It resizes at once when its settings, activity or rectangle change; the layout
// rebuild's drives leave it alone.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
enum class AspectMode : int32_t
{
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4,
};
QORVAX_ENUM(AspectMode, "TovraEngine.UI.dll", "TovraEngine.UI", "AspectMode")
{
    c.Value("None", AspectMode::None);
    c.Value("WidthControlsHeight", AspectMode::WidthControlsHeight);
    c.Value("HeightControlsWidth", AspectMode::HeightControlsWidth);
    c.Value("FitInParent", AspectMode::FitInParent);
    c.Value("EnvelopeParent", AspectMode::EnvelopeParent);
}

class AspectRatioFitter : public UIComponentBase, public ILayoutSelfDriver
{
public:
    AspectMode m_AspectMode;
    float m_AspectRatio;
    RectTransform* m_Rect;
    DrivenRectTransformTracker m_Tracker;

    void ctor() { m_AspectRatio = 1; }

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform();

    void OnEnable() override { RefreshAspect(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateAspectRect(); }
    void DriveHorizontal() override {}
    void DriveVertical() override {}

    void RefreshAspect();
    void UpdateAspectRect();
    // The parent rectangle's size; (0, 0) without a live rect-transform parent.
    Vector2 ParentSize();
    // The size delta that gives the rectangle `size` on the axis under its current anchors.
    float SizeDeltaFor(float size, int32_t axis);

    QORVAX_CLASS(AspectRatioFitter, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "AspectRatioFitter")
    {
        using Self = AspectRatioFitter;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Aspect Ratio Fitter"), int32_t(142));
        c.Implements(qorvax::type<ILayoutSelfDriver>);
        c.Field("m_AspectMode", &Self::m_AspectMode, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_AspectRatio", &Self::m_AspectRatio, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Rect", &Self::m_Rect, qorvax::kFieldPrivate);
        c.Field("m_Tracker", &Self::m_Tracker, qorvax::kFieldPrivate);
        c.Constructor(&Self::ctor);
        c.Property("aspectMode", &Self::get_aspectMode, &Self::set_aspectMode);
        c.Property("aspectRatio", &Self::get_aspectRatio, &Self::set_aspectRatio);
        c.Property("rectTransform", &Self::get_rectTransform);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
        c.VirtualMethod("DriveHorizontal", &Self::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &Self::DriveVertical);
        c.Method("RefreshAspect", &Self::RefreshAspect);
        c.Method("UpdateAspectRect", &Self::UpdateAspectRect);
        c.Method("ParentSize", &Self::ParentSize);
        c.Method("SizeDeltaFor", &Self::SizeDeltaFor);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::AspectRatioFitter);
