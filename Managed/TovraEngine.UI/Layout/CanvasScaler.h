#pragma once
// Sets its root canvas's scale factor and reference pixels per unit every frame, so a UI made for
// one resolution, or in physical units, keeps its look on the screen it runs on. On a world-space
// canvas it sets the density of dynamically made bitmaps instead.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
enum class ScaleMode : int32_t
{
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
    ConstantPhysicalSize = 2,
};
QORVAX_ENUM(ScaleMode, "TovraEngine.UI.dll", "TovraEngine.UI", "ScaleMode")
{
    c.Value("ConstantPixelSize", ScaleMode::ConstantPixelSize);
    c.Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
    c.Value("ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize);
}

enum class ScreenMatchMode : int32_t
{
    MatchWidthOrHeight = 0,
    Shrink = 1,
    Expand = 2,
};
QORVAX_ENUM(ScreenMatchMode, "TovraEngine.UI.dll", "TovraEngine.UI", "ScreenMatchMode")
{
    c.Value("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight);
    c.Value("Shrink", ScreenMatchMode::Shrink);
    c.Value("Expand", ScreenMatchMode::Expand);
}

enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};
QORVAX_ENUM(PhysicalUnit, "TovraEngine.UI.dll", "TovraEngine.UI", "PhysicalUnit")
{
    c.Value("Centimeters", PhysicalUnit::Centimeters);
    c.Value("Millimeters", PhysicalUnit::Millimeters);
    c.Value("Inches", PhysicalUnit::Inches);
    c.Value("Points", PhysicalUnit::Points);
    c.Value("Picas", PhysicalUnit::Picas);
}

class CanvasScaler : public UIComponentBase, public ISerializationCallbackReceiver
{
public:
    ScaleMode m_UiScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_MatchWidthOrHeight;
    PhysicalUnit m_PhysicalUnit;
    float m_FallbackScreenDPI;
    float m_DefaultSpriteDPI;
    float m_DynamicPixelsPerUnit;
    Canvas* m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;

    void ctor();

    ScaleMode get_uiScaleMode() { return m_UiScaleMode; }
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value > 0.01f ? value : 0.01f; }
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    // Neither component is ever 0: a near-0 one becomes 0.00001 of its sign.
    void set_referenceResolution(Vector2 value);
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    PhysicalUnit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update() { ApplyScaling(); }
    virtual void ApplyScaling();
    virtual void ScaleWorldCanvas();
    virtual void ScaleConstantPixels();
    virtual void ScaleWithScreen();
    virtual void ScaleConstantPhysical();
    // Each writes the canvas only when the value differs from the one it applied last.
    void ApplyScaleFactor(float value);
    void ApplyReferencePixelsPerUnit(float value);

    // Stored values take the setters' clamps: a stored 0 would divide by zero.
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    QORVAX_CLASS(CanvasScaler, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "CanvasScaler")
    {
        using Self = CanvasScaler;
        auto tooltip = [](const char* text) { return qorvax::StringNew(text); };
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Layout/Canvas Scaler"), int32_t(101));
        c.Implements(qorvax::type<ISerializationCallbackReceiver>);
        c.Field("m_UiScaleMode", &Self::m_UiScaleMode, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>, tooltip("Determines how UI elements in the Canvas are scaled."));
        c.Field("m_ReferencePixelsPerUnit", &Self::m_ReferencePixelsPerUnit, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will "
                               "cover one unit in the UI."));
        c.Field("m_ScaleFactor", &Self::m_ScaleFactor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>, tooltip("Scales all UI elements in the Canvas by this factor."));
        c.Field("m_ReferenceResolution", &Self::m_ReferenceResolution, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("The resolution the UI layout is designed for. If the screen resolution is larger, "
                               "the UI will be scaled up, and if it's smaller, the UI will be scaled down. This is "
                               "done in accordance with the Screen Match Mode."));
        c.Field("m_ScreenMatchMode", &Self::m_ScreenMatchMode, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("A mode used to scale the canvas area if the aspect ratio of the current resolution "
                               "doesn't fit the reference resolution."));
        c.Field("m_MatchWidthOrHeight", &Self::m_MatchWidthOrHeight, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<ValueRangeAttribute>, 0.0f, 1.0f)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("Determines if the scaling is using the width or height as reference, or a mix in "
                               "between."));
        c.Field("m_PhysicalUnit", &Self::m_PhysicalUnit, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>, tooltip("The physical unit to specify positions and sizes in."));
        c.Field("m_FallbackScreenDPI", &Self::m_FallbackScreenDPI, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>, tooltip("The DPI to assume if the screen DPI is not known."));
        c.Field("m_DefaultSpriteDPI", &Self::m_DefaultSpriteDPI, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that "
                               "matches the 'Reference Pixels Per Unit' setting."));
        c.Field("m_DynamicPixelsPerUnit", &Self::m_DynamicPixelsPerUnit, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<HoverTextAttribute>,
                       tooltip("The amount of pixels per unit to use for dynamically created bitmaps in the UI, "
                               "such as Text."));
        c.Field("m_Canvas", &Self::m_Canvas, qorvax::kFieldPrivate);
        c.Field("m_PrevScaleFactor", &Self::m_PrevScaleFactor, qorvax::kFieldPrivate);
        c.Field("m_PrevReferencePixelsPerUnit", &Self::m_PrevReferencePixelsPerUnit, qorvax::kFieldPrivate);
        c.Constructor(&Self::ctor);
        c.Property("uiScaleMode", &Self::get_uiScaleMode, &Self::set_uiScaleMode);
        c.Property("referencePixelsPerUnit", &Self::get_referencePixelsPerUnit, &Self::set_referencePixelsPerUnit);
        c.Property("scaleFactor", &Self::get_scaleFactor, &Self::set_scaleFactor);
        c.Property("referenceResolution", &Self::get_referenceResolution, &Self::set_referenceResolution);
        c.Property("screenMatchMode", &Self::get_screenMatchMode, &Self::set_screenMatchMode);
        c.Property("matchWidthOrHeight", &Self::get_matchWidthOrHeight, &Self::set_matchWidthOrHeight);
        c.Property("physicalUnit", &Self::get_physicalUnit, &Self::set_physicalUnit);
        c.Property("fallbackScreenDPI", &Self::get_fallbackScreenDPI, &Self::set_fallbackScreenDPI);
        c.Property("defaultSpriteDPI", &Self::get_defaultSpriteDPI, &Self::set_defaultSpriteDPI);
        c.Property("dynamicPixelsPerUnit", &Self::get_dynamicPixelsPerUnit, &Self::set_dynamicPixelsPerUnit);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.VirtualMethod("Update", &Self::Update);
        c.VirtualMethod("ApplyScaling", &Self::ApplyScaling);
        c.VirtualMethod("ScaleWorldCanvas", &Self::ScaleWorldCanvas);
        c.VirtualMethod("ScaleConstantPixels", &Self::ScaleConstantPixels);
        c.VirtualMethod("ScaleWithScreen", &Self::ScaleWithScreen);
        c.VirtualMethod("ScaleConstantPhysical", &Self::ScaleConstantPhysical);
        c.VirtualMethod("OnBeforeSerialize", &Self::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &Self::OnAfterDeserialize);
        c.Method("ApplyScaleFactor", &Self::ApplyScaleFactor);
        c.Method("ApplyReferencePixelsPerUnit", &Self::ApplyReferencePixelsPerUnit);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::CanvasScaler);
