#include "Managed/TovraEngine.UI/Graphics/Text.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/FontRebuildTracker.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
void Text::ctor()
{
    m_FontData = TextFontSettings::get_defaultFontData();
    m_Text = qorvax::StringNew("");
    m_TempVerts = qorvax::NewArray<UIVertex>(4);
    MaskableGraphic::ctor();
    set_legacyMeshGeneration(false);
}

void Text::set_text(qorvax::String* value)
{
    if (qorvax::StringLength(value) == 0)
    {
        if (qorvax::StringLength(m_Text) == 0) return;
        m_Text = qorvax::StringNew("");
        MarkVerticesDirty();
        return;
    }
    if (qorvax::StringEquals(m_Text, value)) return;
    m_Text = value;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::set_font(Font* value)
{
    if (m_FontData->m_Font == value) return;
    FontRebuildTracker::Unregister(this);
    m_FontData->m_Font = value;
    FontRebuildTracker::Register(this);
    MarkAllDirty();
}

void Text::set_alignByGeometry(bool value)
{
    if (PropertySetHelper::SetStruct(m_FontData->m_AlignByGeometry, value)) MarkVerticesDirty();
}

TextGenerator* Text::RenderGenerator()
{
    if (m_TextCache == nullptr)
    {
        const int32_t length = qorvax::StringLength(m_Text);
        m_TextCache = static_cast<TextGenerator*>(qorvax::ObjectNew(qorvax::ClassOf<TextGenerator>()));
        if (length > 0)
            m_TextCache->ctorWithCapacity(length);
        else
            m_TextCache->ctor();
    }
    return m_TextCache;
}

TextGenerator* Text::LayoutGenerator()
{
    if (m_TextCacheForLayout == nullptr) m_TextCacheForLayout = qorvax::New<TextGenerator>();
    return m_TextCacheForLayout;
}

Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (TovraEngine::Object::op_Inequality(font, nullptr))
    {
        Material* fontMaterial = font->get_material();
        if (TovraEngine::Object::op_Inequality(fontMaterial, nullptr))
        {
            Texture* texture = fontMaterial->get_mainTexture();
            if (TovraEngine::Object::op_Inequality(texture, nullptr)) return texture;
        }
    }
    Material* own = m_Material;
    if (TovraEngine::Object::op_Inequality(own, nullptr))
    {
        Texture* texture = own->get_mainTexture();
        if (TovraEngine::Object::op_Inequality(texture, nullptr)) return texture;
    }
    return MaskableGraphic::get_mainTexture();
}

float Text::PixelsPerUnit()
{
    Canvas* canvas = get_canvas();
    if (TovraEngine::Object::op_Equality(canvas, nullptr)) return 1;
    Font* font = get_font();
    if (TovraEngine::Object::op_Equality(font, nullptr) || font->get_dynamic()) return canvas->get_scaleFactor();
    const int32_t ownSize = font->get_fontSize();
    if (m_FontData->m_FontSize <= 0 || ownSize <= 0) return 1;
    return float(ownSize) / float(m_FontData->m_FontSize);
}

void Text::OnFontTextureRebuilt()
{
    if (TovraEngine::Object::op_Equality(this, nullptr))
    {
        FontRebuildTracker::Unregister(this);
        return;
    }
    if (m_DisableFontTextureRebuiltCallback) return;
    RenderGenerator()->Invalidate();
    if (!IsActive()) return;
    if (CanvasRebuildRegistry::IsRebuildingGraphics() || CanvasRebuildRegistry::IsRebuildingLayout())
        RebuildGeometry();
    else
        MarkAllDirty();
}

TextLayoutSettings Text::BuildGenSettings(Vector2 extents)
{
    TextLayoutSettings settings{};
    Font* font = get_font();
    settings.font = font;
    settings.color = get_color();
    if (TovraEngine::Object::op_Inequality(font, nullptr) && font->get_dynamic())
    {
        settings.fontSize = m_FontData->m_FontSize;
        settings.bestFitMinSize = m_FontData->m_MinSize;
        settings.bestFitMaxSize = m_FontData->m_MaxSize;
    }
    settings.lineSpacing = m_FontData->m_LineSpacing;
    settings.richText = m_FontData->m_RichText;
    settings.scaleFactor = PixelsPerUnit();
    settings.fontStyle = m_FontData->m_FontStyle;
    settings.anchor = m_FontData->m_Alignment;
    settings.alignByGlyphGeometry = m_FontData->m_AlignByGeometry;
    settings.bestFit = m_FontData->m_BestFit;
    settings.computeExtents = false;
    settings.verticalOverflowMode = int32_t(m_FontData->m_VerticalOverflow);
    settings.horizontalOverflowMode = int32_t(m_FontData->m_HorizontalOverflow);
    settings.extents = extents;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.emitOutOfBounds = false;
    return settings;
}

Vector2 Text::AnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return Vector2{0, 1};
    case TextAnchor::UpperCenter: return Vector2{0.5f, 1};
    case TextAnchor::UpperRight: return Vector2{1, 1};
    case TextAnchor::MiddleLeft: return Vector2{0, 0.5f};
    case TextAnchor::MiddleCenter: return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight: return Vector2{1, 0.5f};
    case TextAnchor::LowerLeft: return Vector2{0, 0};
    case TextAnchor::LowerCenter: return Vector2{0.5f, 0};
    case TextAnchor::LowerRight: return Vector2{1, 0};
    }
    return Vector2{0, 0};
}

void Text::OnPopulateMesh(VertexHelper* toFill)
{
    if (TovraEngine::Object::op_Equality(get_font(), nullptr)) return;
    m_DisableFontTextureRebuiltCallback = true;
    const Rect r = get_rectTransform()->get_rect();
    TextGenerator* generator = RenderGenerator();
    generator->Populate(m_Text, BuildGenSettings(r.get_size()));

    const Vector2 pivot = AnchorPivot(m_FontData->m_Alignment);
    const Vector2 reference{Mathf::Lerp(r.get_xMin(), r.get_xMax(), pivot.x),
                            Mathf::Lerp(r.get_yMin(), r.get_yMax(), pivot.y)};
    const Vector2 offset = Vector2::op_Subtraction(AdjustPointToPixels(reference), reference);
    const float unitsPerPixel = 1 / PixelsPerUnit();
    qorvax::List<UIVertex>* verts = generator->get_verts();
    const int32_t count = generator->get_vertexCount() - 4;
    const bool shifted = Vector2::SqrMagnitude(offset) >= 9.9999994e-11f;

    toFill->Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        UIVertex& slot = (*m_TempVerts)[i & 3];
        slot = verts->get_Item(i);
        slot.position.x *= unitsPerPixel;
        slot.position.y *= unitsPerPixel;
        slot.position.z *= unitsPerPixel;
        if (shifted)
        {
            slot.position.x += offset.x;
            slot.position.y += offset.y;
        }
        if ((i & 3) == 3) toFill->AddUIVertexQuad(m_TempVerts);
    }
    m_DisableFontTextureRebuiltCallback = false;
}

void Text::RebuildGeometry()
{
    if (TovraEngine::Object::op_Inequality(get_font(), nullptr)) MaskableGraphic::RebuildGeometry();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    RenderGenerator()->Invalidate();
    FontRebuildTracker::Register(this);
}

void Text::OnDisable()
{
    FontRebuildTracker::Unregister(this);
    MaskableGraphic::OnDisable();
}

float Text::PreferredWidth()
{
    return LayoutGenerator()->GetPreferredWidth(m_Text, BuildGenSettings(Vector2::get_zero())) / PixelsPerUnit();
}

float Text::PreferredHeight()
{
    const float width = get_rectTransform()->get_rect().get_width();
    return LayoutGenerator()->GetPreferredHeight(m_Text, BuildGenSettings(Vector2{width, 0})) / PixelsPerUnit();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Text);
