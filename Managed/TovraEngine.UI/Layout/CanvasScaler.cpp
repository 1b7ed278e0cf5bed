#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"

#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Screen.h"

namespace TovraEngine::UI
{
namespace
{
constexpr float kLogBase = 2;
constexpr float kLeastResolution = 0.00001f;

float AwayFromZero(float value)
{
    return value > -kLeastResolution && value < kLeastResolution ? Mathf::Sign(value) * kLeastResolution : value;
}
} // namespace

void CanvasScaler::ctor()
{
    m_ReferencePixelsPerUnit = 100;
    m_ScaleFactor = 1;
    m_ReferenceResolution = Vector2{800, 600};
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackScreenDPI = 96;
    m_DefaultSpriteDPI = 96;
    m_DynamicPixelsPerUnit = 1;
    m_PrevScaleFactor = 1;
    m_PrevReferencePixelsPerUnit = 100;
}

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    m_ReferenceResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}

void CanvasScaler::OnAfterDeserialize()
{
    set_scaleFactor(m_ScaleFactor);
    set_referenceResolution(m_ReferenceResolution);
}

void CanvasScaler::OnEnable()
{
    m_Canvas = GetComponent<Canvas>();
    ApplyScaling();
}

void CanvasScaler::OnDisable()
{
    ApplyScaleFactor(1);
    ApplyReferencePixelsPerUnit(100);
}

void CanvasScaler::ApplyScaling()
{
    if (Object::op_Equality(m_Canvas, nullptr) || !m_Canvas->get_isRootCanvas()) return;
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        ScaleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        ScaleConstantPixels();
        break;
    case ScaleMode::ScaleWithScreenSize:
        ScaleWithScreen();
        break;
    case ScaleMode::ConstantPhysicalSize:
        ScaleConstantPhysical();
        break;
    default:
        break;
    }
}

void CanvasScaler::ScaleWorldCanvas()
{
    ApplyScaleFactor(m_DynamicPixelsPerUnit);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ScaleConstantPixels()
{
    ApplyScaleFactor(m_ScaleFactor);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ScaleWithScreen()
{
    const float width = float(Screen::get_width());
    const float height = float(Screen::get_height());
    float scale = 0;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Interpolating the logarithms makes a match of 0.5 the geometric mean of the two ratios.
        const float logWidth = Mathf::Log(width / m_ReferenceResolution.x, kLogBase);
        const float logHeight = Mathf::Log(height / m_ReferenceResolution.y, kLogBase);
        scale = Mathf::Pow(kLogBase, Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight));
        break;
    }
    case ScreenMatchMode::Shrink:
        scale = Mathf::Min(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Expand:
        scale = Mathf::Max(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    default:
        break;
    }
    ApplyScaleFactor(scale);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ScaleConstantPhysical()
{
    float dpi = Screen::get_dpi();
    if (dpi == 0) dpi = m_FallbackScreenDPI;
    float targetDPI = 1;
    switch (m_PhysicalUnit)
    {
    case PhysicalUnit::Centimeters:
        targetDPI = 2.54f;
        break;
    case PhysicalUnit::Millimeters:
        targetDPI = 25.4f;
        break;
    case PhysicalUnit::Inches:
        targetDPI = 1;
        break;
    case PhysicalUnit::Points:
        targetDPI = 72;
        break;
    case PhysicalUnit::Picas:
        targetDPI = 6;
        break;
    default:
        break;
    }
    ApplyScaleFactor(dpi / targetDPI);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit * targetDPI / m_DefaultSpriteDPI);
}

void CanvasScaler::ApplyScaleFactor(float value)
{
    if (value == m_PrevScaleFactor || Object::op_Equality(m_Canvas, nullptr)) return;
    m_Canvas->set_scaleFactor(value);
    m_PrevScaleFactor = value;
}

void CanvasScaler::ApplyReferencePixelsPerUnit(float value)
{
    if (value == m_PrevReferencePixelsPerUnit || Object::op_Equality(m_Canvas, nullptr)) return;
    m_Canvas->set_referencePixelsPerUnit(value);
    m_PrevReferencePixelsPerUnit = value;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::CanvasScaler);
