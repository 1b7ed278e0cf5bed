#include "Runtime/TextRendering/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <optional>
#include <string>

#include "Runtime/Core/UTF16String.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

namespace
{
// What the layout leaves unwritten: the normal faces the viewer, the tangent points along x.
const UIVertex kVertexTemplate = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f),
                                  ColorRGBA32(255, 255, 255, 255), Vector2f(0.0f, 0.0f),
                                  Vector2f(0.0f, 0.0f),         Vector4f(1.0f, 0.0f, 0.0f, -1.0f)};

// floor(value × scale), saturated where no int holds it, at most the largest glyph size.
int ScaledSize(int value, float scale)
{
    const float scaled = std::floor(float(value) * scale);
    if (std::isnan(scaled) || scaled <= float(INT_MIN))
        return std::isnan(scaled) ? 0 : INT_MIN;
    return scaled < float(TextRenderingPrivate::Font::kMaxFontSize) ? int(scaled)
                                                                    : int(TextRenderingPrivate::Font::kMaxFontSize);
}

bool IsAnchor(int anchor)
{
    return anchor >= kUpperLeft && anchor <= kLowerRight;
}

int AlignmentOfAnchor(int anchor)
{
    return IsAnchor(anchor) ? anchor % 3 : kTextAlignLeft;
}

float Round(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

TextGenerationSizes ComputeTextGenerationSizes(const TextGenerationSettings& settings)
{
    TextGenerationSizes sizes;
    const float scale = settings.scaleFactor;
    const int size = ScaledSize(settings.fontSize, scale);
    sizes.minSize = ScaledSize(settings.bestFitMinSize, scale);
    sizes.maxSize = ScaledSize(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), scale);
    // With both axes overflowing every size fits.
    sizes.bestFit = settings.bestFit && !(settings.verticalOverflow == 1 && settings.horizontalOverflow == 1);
    sizes.start = !sizes.bestFit ? size : size < sizes.minSize ? sizes.minSize : std::min(size, sizes.maxSize);
    return sizes;
}

NativeTextGenerator::NativeTextGenerator()
    : m_Vertices(kMemFont)
    , m_Characters(kMemFont)
    , m_Lines(kMemFont)
{
}

bool NativeTextGenerator::Populate(const TextGenerationSettings& settings)
{
    m_Valid = false;
    if (settings.font == nullptr)
    {
        // Counts and lists must agree: a failed population leaves nothing a list copy could show.
        m_Vertices.clear();
        m_Characters.clear();
        m_Lines.clear();
        m_VertexCount = 0;
        return false;
    }

    const float scale = settings.scaleFactor;
    const float width = settings.extents.x * scale + 0.0001f;
    const float height = settings.extents.y * scale + 0.0001f;
    const Vector2f layoutExtents(settings.horizontalOverflow == 1 ? FLT_MAX : width,
                                 settings.verticalOverflow == 1 ? FLT_MAX : height);
    const TextGenerationSizes sizes = ComputeTextGenerationSizes(settings);
    const std::string utf8(settings.text);
    const UTF16String text(utf8.c_str());

    std::optional<TextLayout> layout;
    SearchBestFitSize(sizes, [&](int current) {
        m_Vertices.resize_initialized(4 * utf8.size() + 4, kVertexTemplate);
        TextLayoutSettings layoutSettings;
        layoutSettings.text = text;
        layoutSettings.font = settings.font;
        layoutSettings.color = settings.color;
        layoutSettings.fontSize = sizes.start;
        layoutSettings.scaleFactor = scale;
        layoutSettings.extents = layoutExtents;
        layoutSettings.richText = settings.richText;
        layoutSettings.fontStyle = settings.fontStyle;
        layoutSettings.lineSpacing = settings.lineSpacing;
        layoutSettings.alignment = AlignmentOfAnchor(settings.anchor);
        layoutSettings.tabSize = 4;
        layoutSettings.pixelCorrect = true;
        layoutSettings.pixelScale = 1.0f;
        layoutSettings.sizeRatio = sizes.start == 0 ? 1.0f : float(current) / float(sizes.start);
        layoutSettings.keepOverflowingLines = settings.keepOverflowingLines;
        layoutSettings.alignByGlyphEdges = settings.alignByGlyphEdges;
        layoutSettings.vertices = &m_Vertices;
        layout.emplace(layoutSettings);
        return layout->Prepare() && layout->Run();
    });

    // A text taller than its rectangle starts at the top, whatever row it asked for.
    int anchor = settings.anchor;
    if (layout->GetCurrentLineHeight() > layoutExtents.y && anchor >= kMiddleLeft && anchor <= kLowerRight)
        anchor %= 3;

    const Rectf rect = layout->GetTextRect();
    const bool fitWidth = settings.horizontalOverflow == 1 && settings.computeExtents;
    const bool fitHeight = settings.verticalOverflow == 1 && settings.computeExtents;
    m_ExtentWidth = fitWidth ? rect.width : width;
    m_ExtentHeight = fitHeight ? rect.height : height;

    float ox = 0.0f, oy = 0.0f;
    if (IsAnchor(anchor))
    {
        const int column = anchor % 3, row = anchor / 3;
        ox = column == 0 ? 0.0f : Round(m_ExtentWidth * 0.5f * float(column));
        oy = row == 0 ? 0.0f : Round((m_ExtentHeight - rect.height) * 0.5f * float(row));
    }
    ox -= m_ExtentWidth * settings.pivot.x;
    oy -= m_ExtentHeight * (1.0f - settings.pivot.y);

    m_VertexCount = layout->GetVertexCount();
    m_Vertices.resize_initialized(size_t(m_VertexCount), kVertexTemplate);
    for (UIVertex& vertex : m_Vertices)
    {
        vertex.position.x += ox;
        vertex.position.y = -(vertex.position.y + oy);
    }

    const dynamic_array<Vector2f>& pens = layout->GetPenPositions();
    const dynamic_array<float>& advances = layout->GetAdvances();
    m_Characters.resize_uninitialized(pens.size());
    for (size_t i = 0; i < pens.size(); ++i)
        m_Characters[i] = UICharInfo{Vector2f(pens[i].x + ox, -(pens[i].y + oy)), advances[i]};

    const dynamic_array<TextLine>& lines = layout->GetLines();
    m_Lines.resize_uninitialized(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        m_Lines[i] = UILineInfo{lines[i].firstCharacter, lines[i].height, -(lines[i].top + oy)};

    m_Valid = true;
    return true;
}
