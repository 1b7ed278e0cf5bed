#pragma once
// The font settings a text keeps (and a scene stores): font, size, style, best fit, alignment,
// overflow and line spacing. Stored sizes are clamped after loading.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace TovraEngine::UI
{
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};
QORVAX_ENUM(HorizontalWrapMode, "TovraEngine.UI.dll", "TovraEngine.UI", "HorizontalWrapMode")
{
    c.Value("Wrap", HorizontalWrapMode::Wrap);
    c.Value("Overflow", HorizontalWrapMode::Overflow);
}

enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
QORVAX_ENUM(VerticalWrapMode, "TovraEngine.UI.dll", "TovraEngine.UI", "VerticalWrapMode")
{
    c.Value("Truncate", VerticalWrapMode::Truncate);
    c.Value("Overflow", VerticalWrapMode::Overflow);
}

class TextFontSettings : public qorvax::Object, public ISerializationCallbackReceiver
{
public:
    static constexpr int32_t kLargestFontSize = 300;

    Font* m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    TextAnchor m_Alignment;
    bool m_AlignByGeometry;
    bool m_RichText;
    HorizontalWrapMode m_HorizontalOverflow;
    VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;

    // Size 14, best fit between 10 and 40, rich text, wrapping and truncating, line spacing 1.
    static TextFontSettings* get_defaultFontData();

    void OnBeforeSerialize() override {}
    // Sizes to [0, 300], the best-fit range around the size.
    void OnAfterDeserialize() override;

    QORVAX_CLASS(TextFontSettings, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "TextFontSettings")
    {
        using Self = TextFontSettings;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Implements(qorvax::type<ISerializationCallbackReceiver>);
        c.Field("m_Font", &Self::m_Font, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "font");
        c.Field("m_FontSize", &Self::m_FontSize, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "fontSize");
        c.Field("m_FontStyle", &Self::m_FontStyle, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "fontStyle");
        c.Field("m_BestFit", &Self::m_BestFit, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_MinSize", &Self::m_MinSize, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_MaxSize", &Self::m_MaxSize, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Alignment", &Self::m_Alignment, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "alignment");
        c.Field("m_AlignByGeometry", &Self::m_AlignByGeometry, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_RichText", &Self::m_RichText, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "richText");
        c.Field("m_HorizontalOverflow", &Self::m_HorizontalOverflow, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_VerticalOverflow", &Self::m_VerticalOverflow, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_LineSpacing", &Self::m_LineSpacing, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Property("defaultFontData", &Self::get_defaultFontData);
        c.VirtualMethod("OnBeforeSerialize", &Self::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &Self::OnAfterDeserialize);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::TextFontSettings);
