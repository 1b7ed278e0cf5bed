#include "Managed/TovraEngine.UI/Core/TweenInfo.h"

#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
void ColorTweenInfo::TweenValue(float fraction) const
{
    if (!ValidTarget()) return;
    Color color = Color::Lerp(m_StartColor, m_TargetColor, fraction);
    if (m_TweenMode == ColorTweenMode::RGB)
        color.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    m_Target->Invoke(color);
}

void ColorTweenInfo::AddOnChangedCallback(Events::EventCallback<Color>* callback)
{
    if (m_Target == nullptr) m_Target = qorvax::New<ColorTweenEvent>();
    m_Target->AddListener(callback);
}

void FloatTweenInfo::TweenValue(float fraction) const
{
    if (!ValidTarget()) return;
    m_Target->Invoke(Mathf::Lerp(m_StartValue, m_TargetValue, fraction));
}

void FloatTweenInfo::AddOnChangedCallback(Events::EventCallback<float>* callback)
{
    if (m_Target == nullptr) m_Target = qorvax::New<FloatTweenEvent>();
    m_Target->AddListener(callback);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ColorTweenEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::FloatTweenEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ColorTweenInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::FloatTweenInfo);
