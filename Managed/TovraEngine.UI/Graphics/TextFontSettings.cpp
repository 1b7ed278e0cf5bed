#include "Managed/TovraEngine.UI/Graphics/TextFontSettings.h"

#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
TextFontSettings* TextFontSettings::get_defaultFontData()
{
    auto* settings = qorvax::New<TextFontSettings>();
    settings->m_FontSize = 14;
    settings->m_LineSpacing = 1;
    settings->m_FontStyle = FontStyle::Normal;
    settings->m_BestFit = false;
    settings->m_MinSize = 10;
    settings->m_MaxSize = 40;
    settings->m_Alignment = TextAnchor::UpperLeft;
    settings->m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    settings->m_VerticalOverflow = VerticalWrapMode::Truncate;
    settings->m_RichText = true;
    settings->m_AlignByGeometry = false;
    return settings;
}

void TextFontSettings::OnAfterDeserialize()
{
    m_FontSize = Mathf::ClampInt(m_FontSize, 0, kLargestFontSize);
    m_MinSize = Mathf::ClampInt(m_MinSize, 0, m_FontSize);
    m_MaxSize = Mathf::ClampInt(m_MaxSize, m_FontSize, kLargestFontSize);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::TextFontSettings);
