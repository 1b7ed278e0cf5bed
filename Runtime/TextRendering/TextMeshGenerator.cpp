#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshScriptOperations.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

namespace TextRenderingPrivate
{
namespace
{
// Hidden, never saved, never unloaded with its scene.
const int kGeneratedMeshHideFlags = 61;

std::vector<TextMeshGenerator*>& Generators()
{
    static std::vector<TextMeshGenerator*> generators;
    return generators;
}

int CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

bool SameText(const UTF16String& a, const UTF16String& b)
{
    return a.length() == b.length() &&
           (a.length() == 0 || std::memcmp(a.data(), b.data(), size_t(a.length()) * sizeof(uint16_t)) == 0);
}

float RoundToPixel(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

Font* GetBuiltinFont()
{
    static PPtr<Font> builtin;
    if (Font* font = builtin.Resolve())
        return font;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    Font* font = resources->GetResource<Font>("Arial.ttf");
    builtin = PPtr<Font>(font);
    return font;
}

TextMeshGenerator::TextMeshGenerator(const TextMeshSettings& settings)
    : m_Font(settings.font)
    , m_Anchor(settings.anchor == 9 ? 0 : settings.anchor)
    , m_PixelCorrect(settings.pixelCorrect)
    , m_WrapWidth(settings.wrapWidth)
    , m_Alignment(settings.alignment)
    , m_LineSpacing(settings.lineSpacing)
    , m_TabSize(settings.tabSize)
    , m_RichText(settings.richText)
    , m_FontSize(settings.fontSize)
    , m_PixelScale(settings.pixelScale)
    , m_FontStyle(settings.fontStyle)
    , m_Color(settings.color)
    , m_Text(settings.text)
    , m_CursorPositions(kMemFont)
{
    Generate();
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (m_Mesh != nullptr)
        Object::DeleteObjectNow(m_Mesh);
}

Font* TextMeshGenerator::GetFont() const
{
    return m_Font.Resolve();
}

bool TextMeshGenerator::Matches(const TextMeshSettings& s) const
{
    // The cheap fields first; the text only when they agree.
    if (m_Font.GetInstanceID() != PPtr<Font>(s.font).GetInstanceID())
        return false;
    if (s.anchor != 9 && (m_Anchor != s.anchor || m_Alignment != s.alignment))
        return false;
    if (m_WrapWidth != s.wrapWidth || m_TabSize != s.tabSize || m_LineSpacing != s.lineSpacing)
        return false;
    if (!SameText(m_Text, s.text))
        return false;
    return m_FontSize == s.fontSize && m_PixelScale == s.pixelScale && m_FontStyle == s.fontStyle &&
           m_RichText == s.richText && m_PixelCorrect == s.pixelCorrect && m_Color == s.color;
}

void TextMeshGenerator::Generate()
{
    Font* font = m_Font.Resolve();
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(4 * size_t(m_Text.length()) + 4, UIVertex());
    if (font == nullptr)
    {
        // Nothing to lay out with: an empty text block at the origin.
        m_CursorPositions.push_back(Vector2f(0.0f, 0.0f));
        m_Mesh = MeshScriptOperations::CreateMesh();
        m_Mesh->SetHideFlags(kGeneratedMeshHideFlags);
        return;
    }

    TextLayoutSettings settings;
    settings.text = m_Text;
    settings.font = font;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.extents = Vector2f(m_WrapWidth, FLT_MAX);
    settings.richText = m_RichText;
    settings.fontStyle = m_FontStyle;
    settings.lineSpacing = m_LineSpacing;
    settings.alignment = m_Alignment;
    settings.tabSize = int(m_TabSize);
    settings.pixelCorrect = m_PixelCorrect;
    settings.pixelScale = m_PixelScale;
    settings.vertices = &vertices;
    TextLayout layout(settings);
    // A text taller than the extents or cut at the limit still shows what was laid out.
    layout.Prepare();
    layout.Run();
    m_Rect = layout.GetTextRect();
    BuildMesh(vertices, layout);
    m_CursorPositions = layout.GetPenPositions();
}

void TextMeshGenerator::BuildMesh(const dynamic_array<UIVertex>& vertices, const TextLayout& layout)
{
    m_Mesh = MeshScriptOperations::CreateMesh();
    m_Mesh->SetHideFlags(kGeneratedMeshHideFlags);
    m_Mesh->SetUsageHintDynamic(true);

    const uint32_t count = uint32_t(std::min<int>(layout.GetVertexCount(), kMaxVertices));
    const ShaderChannelMask channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    m_Mesh->ResizeVertices(count, channels);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(count);
    colors.resize_uninitialized(count);
    uvs.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        positions[i] = vertices[i].position;
        colors[i] = vertices[i].color;
        uvs[i] = vertices[i].uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors(colors.data(), count);
    m_Mesh->SetUv(0, &uvs.data()->x, 2, count);

    m_Mesh->SetSubMeshCount(uint32_t(layout.GetMaterialCount()), false);
    for (int material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const dynamic_array<UInt16>& triangles = layout.GetTriangles(material);
        if (!triangles.empty())
            m_Mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), uint32_t(material),
                               kMeshTopologyTriangles, Mesh::kIndices16Bit | Mesh::kIndicesKeepBounds);
    }

    // Layout space: y grows downward, the block lies in the text rectangle.
    const Vector3f center(m_Rect.x + m_Rect.width / 2.0f, m_Rect.y + m_Rect.height / 2.0f, 0.0f);
    m_Mesh->SetLocalAABB(AABB(center, Vector3f(m_Rect.width / 2.0f, m_Rect.height / 2.0f, 0.0f)));
    m_Mesh->SetChannelsDirty(channels, false);
}

Vector2f TextMeshGenerator::GetAnchorOffset(const Rectf& rect) const
{
    const float h = m_Rect.height;
    float x;
    switch (m_Anchor % 3)
    {
        case 0: x = rect.x; break;
        case 1: x = (rect.x + (rect.x + rect.width)) / 2.0f; break;
        default: x = rect.x + rect.width; break;
    }
    float y;
    if (m_Anchor < 0 || m_Anchor > 8)
        x = 0.0f, y = 0.0f;
    else if (m_Anchor < 3)
        y = rect.y;
    else if (m_Anchor < 6)
        y = (rect.y + (rect.y + rect.height) - h) / 2.0f;
    else
        y = rect.y + rect.height - h;
    if (m_PixelCorrect)
        x = RoundToPixel(x), y = RoundToPixel(y);
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    index = std::clamp(index, 0, m_Text.length());
    if (4 * index + 4 >= 65536)
        index = kMaxCursorIndex;
    // Positions end where the layout stopped, which may be short of the text.
    index = std::min(index, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetAnchorOffset(rect);
    const Vector2f& pen = m_CursorPositions[size_t(index)];
    return Vector2f(offset.x + pen.x, offset.y + pen.y);
}

float TextMeshGenerator::LineHeight() const
{
    const Font* font = m_Font.Resolve();
    if (font == nullptr)
        return 0.0f;
    float h = font->GetLineSpacing();
    if (m_FontSize != 0 && font->GetFontSize() != 0)
        h = float(std::min(m_FontSize, int(Font::kMaxFontSize))) * font->GetLineSpacing() / float(font->GetFontSize());
    return m_PixelCorrect ? RoundToPixel(h) : h;
}

int TextMeshGenerator::GetCursorIndex(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetAnchorOffset(rect);
    const float px = point.x - offset.x;
    const float py = point.y - offset.y;
    const float h = LineHeight();
    const int count = int(m_CursorPositions.size());
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& at = m_CursorPositions[size_t(mid)];
        if (py - h >= at.y)
        {
            lo = mid + 1;
            continue;
        }
        if (py < at.y)
        {
            hi = mid - 1;
            continue;
        }
        float next = at.x;
        if (mid + 1 < count)
            next = m_CursorPositions[size_t(mid + 1)].y == at.y ? m_CursorPositions[size_t(mid + 1)].x : 10000.0f;
        float prev = at.x;
        if (mid > 0)
            prev = m_CursorPositions[size_t(mid - 1)].y == at.y ? m_CursorPositions[size_t(mid - 1)].x : -10000.0f;
        if (px > (at.x + next) / 2.0f)
            lo = mid + 1;
        else if (px < (at.x + prev) / 2.0f)
            hi = mid - 1;
        else
            return mid;
    }
    return std::max(hi, 0);
}

TextMeshGenerator& GetTextMeshGenerator(const TextMeshSettings& requested)
{
    TextMeshSettings settings = requested;
    if (settings.font == nullptr)
        settings.font = GetBuiltinFont();
    const bool overridden = settings.fontSize != 0 || settings.fontStyle != 0;
    const bool dynamicFont = settings.font != nullptr && settings.font->IsDynamic();
    if (!dynamicFont)
        settings.fontSize = 0, settings.fontStyle = 0;
    else
        settings.fontSize = std::min(settings.fontSize, int(Font::kMaxFontSize));
    if (settings.alignment == 3 && settings.anchor >= 0 && settings.anchor <= 8)
        settings.alignment = settings.anchor % 3;

    const int frame = CurrentFrame();
    for (TextMeshGenerator* generator : Generators())
        if (generator->Matches(settings))
        {
            generator->SetLastUsedFrame(frame);
            return *generator;
        }

    if (overridden && !dynamicFont)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* generator = new TextMeshGenerator(settings);
    generator->SetLastUsedFrame(frame);
    Generators().push_back(generator);
    return *generator;
}

void CollectUnusedTextMeshGenerators()
{
    std::vector<TextMeshGenerator*>& generators = Generators();
    const int frame = CurrentFrame();
    for (size_t i = generators.size(); i-- > 0;)
        if (frame - generators[i]->GetLastUsedFrame() > 5)
        {
            delete generators[i];
            generators.erase(generators.begin() + std::ptrdiff_t(i));
        }
}

void FlushTextMeshGenerators()
{
    std::vector<TextMeshGenerator*>& generators = Generators();
    while (!generators.empty())
    {
        delete generators.back();
        generators.pop_back();
    }
}

int GetTextMeshGeneratorCount()
{
    return int(Generators().size());
}
} // namespace TextRenderingPrivate
