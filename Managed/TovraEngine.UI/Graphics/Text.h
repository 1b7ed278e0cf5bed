#pragma once
// A maskable graphic that shows a string in a font: glyph quads from the engine's text generator,
// preferred sizes for the layout, and a refresh whenever the font's glyph texture is rebuilt.
#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Graphics/MaskableGraphic.h"
#include "Managed/TovraEngine.UI/Graphics/TextFontSettings.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine::UI
{
class Text : public MaskableGraphic, public ILayoutSizeSource
{
public:
    TextFontSettings* m_FontData;
    qorvax::String* m_Text;
    TextGenerator* m_TextCache;
    TextGenerator* m_TextCacheForLayout;
    bool m_DisableFontTextureRebuiltCallback;
    qorvax::Array<UIVertex>* m_TempVerts;

    void ctor();

    virtual qorvax::String* get_text() { return m_Text; }
    // Clearing marks the vertices only: an empty text has no size to lay out anew.
    virtual void set_text(qorvax::String* value);
    Font* get_font() { return m_FontData->m_Font; }
    // Moves the text's registration to the new font.
    void set_font(Font* value);
    int32_t get_fontSize() { return m_FontData->m_FontSize; }
    void set_fontSize(int32_t value) { SetSetting(m_FontData->m_FontSize, value); }
    FontStyle get_fontStyle() { return m_FontData->m_FontStyle; }
    void set_fontStyle(FontStyle value) { SetSetting(m_FontData->m_FontStyle, value); }
    bool get_resizeTextForBestFit() { return m_FontData->m_BestFit; }
    void set_resizeTextForBestFit(bool value) { SetSetting(m_FontData->m_BestFit, value); }
    int32_t get_resizeTextMinSize() { return m_FontData->m_MinSize; }
    void set_resizeTextMinSize(int32_t value) { SetSetting(m_FontData->m_MinSize, value); }
    int32_t get_resizeTextMaxSize() { return m_FontData->m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value) { SetSetting(m_FontData->m_MaxSize, value); }
    TextAnchor get_alignment() { return m_FontData->m_Alignment; }
    void set_alignment(TextAnchor value) { SetSetting(m_FontData->m_Alignment, value); }
    bool get_alignByGeometry() { return m_FontData->m_AlignByGeometry; }
    // Placement only: the layout sizes do not depend on it.
    void set_alignByGeometry(bool value);
    bool get_supportRichText() { return m_FontData->m_RichText; }
    void set_supportRichText(bool value) { SetSetting(m_FontData->m_RichText, value); }
    HorizontalWrapMode get_horizontalOverflow() { return m_FontData->m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { SetSetting(m_FontData->m_HorizontalOverflow, value); }
    VerticalWrapMode get_verticalOverflow() { return m_FontData->m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { SetSetting(m_FontData->m_VerticalOverflow, value); }
    float get_lineSpacing() { return m_FontData->m_LineSpacing; }
    void set_lineSpacing(float value) { SetSetting(m_FontData->m_LineSpacing, value); }

    // Made on first use; the render one sized for the current text. Measuring goes through the
    // layout one so that the drawn glyphs stay cached.
    TextGenerator* RenderGenerator();
    TextGenerator* LayoutGenerator();
    Texture* get_mainTexture() override;
    // Canvas units to generator pixels: the canvas's scale for dynamic fonts, the font's own size
    // over the asked one for fixed-size fonts.
    float PixelsPerUnit();
    // A glyph texture rebuilt in the middle of a canvas rebuild refreshes the text at once.
    void OnFontTextureRebuilt();
    TextLayoutSettings BuildGenSettings(Vector2 extents);
    static Vector2 AnchorPivot(TextAnchor anchor);

    using MaskableGraphic::OnPopulateMesh;
    // The generator's glyph quads in canvas units, snapped to pixels at the alignment's point; the
    // generator's last four vertices (the line end) are never drawn.
    void OnPopulateMesh(VertexHelper* toFill) override;
    void RebuildGeometry() override;
    void OnEnable() override;
    void OnDisable() override;

    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return 0; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 0; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 0; }

    QORVAX_CLASS(Text, MaskableGraphic, "TovraEngine.UI.dll", "TovraEngine.UI", "Text")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    template <class T> void SetSetting(T& field, T value)
    {
        if (!PropertySetHelper::SetStruct(field, value)) return;
        MarkVerticesDirty();
        MarkLayoutDirty();
    }
};

template <class Builder> void Text::Describe(Builder& c)
{
    using Self = Text;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Text"), int32_t(10));
    c.Implements(qorvax::type<ILayoutSizeSource>);
    c.Field("m_FontData", &Self::m_FontData, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Text", &Self::m_Text, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<MultilineTextAttribute>, int32_t(3), int32_t(10));
    c.Field("m_TextCache", &Self::m_TextCache, qorvax::kFieldPrivate);
    c.Field("m_TextCacheForLayout", &Self::m_TextCacheForLayout, qorvax::kFieldPrivate);
    c.Field("m_DisableFontTextureRebuiltCallback", &Self::m_DisableFontTextureRebuiltCallback, qorvax::kFieldPrivate);
    c.Field("m_TempVerts", &Self::m_TempVerts, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.VirtualMethod("get_text", &Self::get_text);
    c.VirtualMethod("set_text", &Self::set_text);
    c.Property("font", &Self::get_font, &Self::set_font);
    c.Property("fontSize", &Self::get_fontSize, &Self::set_fontSize);
    c.Property("fontStyle", &Self::get_fontStyle, &Self::set_fontStyle);
    c.Property("resizeTextForBestFit", &Self::get_resizeTextForBestFit, &Self::set_resizeTextForBestFit);
    c.Property("resizeTextMinSize", &Self::get_resizeTextMinSize, &Self::set_resizeTextMinSize);
    c.Property("resizeTextMaxSize", &Self::get_resizeTextMaxSize, &Self::set_resizeTextMaxSize);
    c.Property("alignment", &Self::get_alignment, &Self::set_alignment);
    c.Property("alignByGeometry", &Self::get_alignByGeometry, &Self::set_alignByGeometry);
    c.Property("supportRichText", &Self::get_supportRichText, &Self::set_supportRichText);
    c.Property("horizontalOverflow", &Self::get_horizontalOverflow, &Self::set_horizontalOverflow);
    c.Property("verticalOverflow", &Self::get_verticalOverflow, &Self::set_verticalOverflow);
    c.Property("lineSpacing", &Self::get_lineSpacing, &Self::set_lineSpacing);
    c.Method("RenderGenerator", &Self::RenderGenerator);
    c.Method("LayoutGenerator", &Self::LayoutGenerator);
    c.Method("PixelsPerUnit", &Self::PixelsPerUnit);
    c.VirtualMethod("get_mainTexture", &Self::get_mainTexture);
    c.Method("OnFontTextureRebuilt", &Self::OnFontTextureRebuilt);
    c.Method("BuildGenSettings", &Self::BuildGenSettings);
    c.Method("AnchorPivot", &Self::AnchorPivot);
    c.VirtualMethod("OnPopulateMesh", static_cast<void (Self::*)(VertexHelper*)>(&Self::OnPopulateMesh));
    c.VirtualMethod("RebuildGeometry", &Self::RebuildGeometry);
    DescribeLayoutSizeMethods<Self>(c);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Text);
