#pragma once
#include <cmath>
#include <string_view>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace TextRenderingPrivate
{
class Font;
}

// The pen before a character (y at its line's top) and its advance, in the generator's output
// space; 12 bytes, as scripts read them.
struct UICharInfo
{
    Vector2f position;
    float advance;
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is read as 12-byte records");

struct UILineInfo
{
    int firstCharacter;
    int height;
    // y of the line's top in the output space.
    float top;
};
static_assert(sizeof(UILineInfo) == 12, "UILineInfo is read as 12-byte records");

// 0 to 8: upper left to lower right, row by row.
enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

// One population's input as scripts pass it.
struct TextGenerationSettings
{
    // UTF-8.
    std::string_view text;
    TextRenderingPrivate::Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int fontSize = 0;
    // Multiplies the extents and the sizes: all output is in scaled units.
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int bestFitMinSize = 0;
    int bestFitMaxSize = 0;
    // 1: lines may run below the rectangle.
    int verticalOverflow = 0;
    // 1: no wrapping.
    int horizontalOverflow = 0;
    // On an axis that overflows, the rectangle takes the text's size.
    bool computeExtents = false;
    int anchor = kUpperLeft;
    Vector2f extents;
    // 0..1 of the rectangle.
    Vector2f pivot;
    bool keepOverflowingLines = false;
    bool alignByGlyphEdges = false;
};

// The sizes of one population in scaled units, each at most 500.
struct TextGenerationSizes
{
    int start = 0;
    int minSize = 0;
    int maxSize = 0;
    bool bestFit = false;
};
TextGenerationSizes ComputeTextGenerationSizes(const TextGenerationSettings& settings);

// Best fit narrows [minSize, maxSize] from the start size by halves until both meet; layoutAt(size)
// lays the text out at that size and answers whether it fitted. The last call's layout is the
// result: the largest size that fits when fitting grows monotonically smaller with the size.
template <class LayoutAt> void SearchBestFitSize(const TextGenerationSizes& sizes, LayoutAt&& layoutAt)
{
    int minSize = sizes.minSize, maxSize = sizes.maxSize, current = sizes.start;
    for (;;)
    {
        const bool fits = layoutAt(current);
        if (!sizes.bestFit || minSize >= maxSize)
            return;
        if (fits)
            minSize = current;
        else
            maxSize = current - 1;
        current = minSize + int(std::ceil(float(maxSize - minSize) * 0.5f));
    }
}

// The native side of a script's TextGenerator: the vertices, characters and lines of its last
// population, the text block placed by anchor and pivot in a rectangle, x right and y up.
class NativeTextGenerator
{
public:
    NativeTextGenerator();

    // False without a font, which leaves every result empty.
    bool Populate(const TextGenerationSettings& settings);

    bool IsValid() const { return m_Valid; }
    float GetExtentWidth() const { return m_ExtentWidth; }
    float GetExtentHeight() const { return m_ExtentHeight; }
    int GetVertexCount() const { return m_Valid ? m_VertexCount : 0; }
    int GetCharacterCount() const { return m_Valid ? int(m_Characters.size()) : 0; }
    int GetLineCount() const { return m_Valid ? int(m_Lines.size()) : 0; }
    const dynamic_array<UIVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<UICharInfo>& GetCharacters() const { return m_Characters; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }

private:
    dynamic_array<UIVertex> m_Vertices;
    dynamic_array<UICharInfo> m_Characters;
    dynamic_array<UILineInfo> m_Lines;
    bool m_Valid = false;
    float m_ExtentWidth = 0.0f;
    float m_ExtentHeight = 0.0f;
    int m_VertexCount = 0;
};
