#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/Tests/TextLayoutTestSupport.h"

TEST_F(TextLayoutTest, EmptyTextIsOneEndQuadAndOneLine)
{
    TextLayout& layout = Lay("");
    EXPECT_TRUE(m_Prepared);
    EXPECT_TRUE(m_Ran);
    ASSERT_EQ(layout.GetVertexCount(), 4);
    // The end quad sits at the pen, moved down onto the base line like its line.
    for (int v = 0; v < 4; ++v)
        ExpectPosition(At(0, v), 0.0f, 8.0f);
    ASSERT_EQ(layout.GetPenPositions().size(), 1u);
    EXPECT_EQ(PenX(0), 0.0f);
    ASSERT_EQ(layout.GetLines().size(), 1u);
    EXPECT_EQ(layout.GetLines()[0].firstCharacter, 0);
    EXPECT_EQ(layout.GetLines()[0].height, 12);
    EXPECT_EQ(layout.GetLines()[0].top, 0.0f);
    EXPECT_EQ(layout.GetTextRect(), Rectf(0.0f, 0.0f, 0.0f, 12.0f));
    EXPECT_EQ(layout.GetMaterialCount(), 1);
    EXPECT_TRUE(layout.GetTriangles(0).empty());
}

TEST_F(TextLayoutTest, TwoCharactersAroundALineFeedMakeTwoLines)
{
    TextLayout& layout = Lay("a\nb");
    ASSERT_EQ(layout.GetVertexCount(), 16);
    // Quad (1, 7, 6, -9) at the pen, y flipped, then 8 down to the base line.
    ExpectPosition(At(0, 0), 1.0f, 1.0f);
    ExpectPosition(At(0, 1), 7.0f, 1.0f);
    ExpectPosition(At(0, 2), 7.0f, 10.0f);
    ExpectPosition(At(0, 3), 1.0f, 10.0f);
    for (int v = 0; v < 4; ++v)
    {
        ExpectPosition(At(1, v), 8.0f, 8.0f);
        ExpectPosition(At(3, v), 8.0f, 20.0f);
    }
    ExpectPosition(At(2, 0), 1.0f, 13.0f);
    ExpectPosition(At(2, 2), 7.0f, 22.0f);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    EXPECT_EQ(layout.GetLines()[1].firstCharacter, 2);
    EXPECT_EQ(layout.GetLines()[1].height, 12);
    EXPECT_EQ(layout.GetLines()[1].top, 12.0f);
    EXPECT_EQ(layout.GetTextRect(), Rectf(0.0f, 0.0f, 8.0f, 24.0f));
    const dynamic_array<UInt16>& triangles = layout.GetTriangles(0);
    ASSERT_EQ(triangles.size(), 12u);
    const UInt16 expected[] = {1, 2, 0, 2, 3, 0, 9, 10, 8, 10, 11, 8};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(triangles[i], expected[i]) << i;
    EXPECT_EQ(m_Vertices[0].color, ColorRGBA32(10, 20, 30, 255));
    // Texture rectangle (0.97, 0.5, 0.01, -0.02): vertex 3 takes its origin.
    const float u = 0.01f * float('a');
    ExpectUv(0, u, 0.48f);
    ExpectUv(1, u + 0.01f, 0.48f);
    ExpectUv(2, u + 0.01f, 0.5f);
    ExpectUv(3, u, 0.5f);
}

TEST_F(TextLayoutTest, ARotatedGlyphTurnsItsTextureCorners)
{
    Lay("}");
    const float u = 0.01f * float('}');
    ExpectUv(0, u + 0.01f, 0.5f);
    ExpectUv(1, u + 0.01f, 0.48f);
    ExpectUv(2, u, 0.48f);
    ExpectUv(3, u, 0.5f);
}

TEST_F(TextLayoutTest, BoldTagsAreDegenerateAndTheirTextIsBold)
{
    TextLayoutSettings settings = Settings("<b>a</b>");
    settings.richText = true;
    TextLayout& layout = Lay(settings);
    ASSERT_EQ(layout.GetVertexCount(), 36);
    for (int n : {0, 1, 2, 4, 5, 6, 7})
    {
        EXPECT_EQ(layout.GetAdvances()[size_t(n)], 0.0f) << n;
        EXPECT_EQ(layout.GetLineHeights()[size_t(n)], 0.0f) << n;
        for (int v = 0; v < 4; ++v)
            ExpectPosition(At(n, v), n < 3 ? 0.0f : 9.0f, 8.0f);
    }
    // The bold glyph is one unit wider in quad and advance.
    ExpectPosition(At(3, 0), 1.0f, 1.0f);
    ExpectPosition(At(3, 1), 8.0f, 1.0f);
    EXPECT_EQ(layout.GetAdvances()[3], 9.0f);
    EXPECT_EQ(PenX(8), 9.0f);
    EXPECT_EQ(layout.GetTriangles(0).size(), 6u);

    settings.richText = false;
    TextLayout& plain = Lay(settings);
    EXPECT_TRUE(plain.GetFormatChanges().empty());
    EXPECT_EQ(PenX(8), 64.0f);
    EXPECT_EQ(plain.GetTriangles(0).size(), 48u);
}

TEST_F(TextLayoutTest, MalformedMarkupLeavesTheTextPlain)
{
    for (const char* text : {"<b><i>a</b></i>", "<b>a", "a</b>", "<x>a</x>", "<b><width>a</b>", "<color=red>a</b>"})
    {
        SCOPED_TRACE(text);
        TextLayoutSettings settings = Settings(text);
        settings.richText = true;
        TextLayout& layout = Lay(settings);
        EXPECT_TRUE(layout.GetFormatChanges().empty());
        const int length = int(std::string(text).size());
        EXPECT_EQ(PenX(length), 8.0f * float(length));
    }
}

TEST_F(TextLayoutTest, ColourTagsTakeHexFormsAndNamesElseWhite)
{
    const struct
    {
        const char* text;
        ColorRGBA32 color;
    } cases[] = {
        {"<color=#f00>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=#ff0000ff>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=RED>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=\"#00ff0080\">a</color>", ColorRGBA32(0, 255, 0, 128)},
        {"<color=nosuch>a</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color>a</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayoutSettings settings = Settings(c.text);
        settings.richText = true;
        Lay(settings);
        const int glyph = int(std::string(c.text).find(">a") + 1);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(m_Vertices[size_t(4 * glyph + v)].color, c.color);
    }
}

TEST_F(TextLayoutTest, SizeTagsScaleAndZeroTakesTheBaseSize)
{
    const struct
    {
        const char* text;
        float scaleFactor;
        int size;
        float advance;
    } cases[] = {
        {"<size=0>a</size>", 2.0f, 20, 16.0f},
        {"<size=10>a</size>", 2.0f, 20, 16.0f},
        {"<size=5>a</size>", 1.0f, 5, 4.0f},
        {"<size='5'>a</size>", 1.0f, 5, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayoutSettings settings = Settings(c.text);
        settings.richText = true;
        settings.scaleFactor = c.scaleFactor;
        TextLayout& layout = Lay(settings);
        ASSERT_EQ(layout.GetFormatChanges().size(), 2u);
        EXPECT_EQ(layout.GetFormatChanges()[0].size, c.size);
        const int glyph = int(std::string(c.text).find(">a") + 1);
        EXPECT_EQ(layout.GetAdvances()[size_t(glyph)], c.advance);
    }
}

TEST_F(TextLayoutTest, MaterialsOutsideEightWarnAndUseTheFirst)
{
    const struct
    {
        const char* text;
        int material;
        int count;
        int warnings;
    } cases[] = {
        {"<material=9>a</material>", 0, 1, 1},
        {"<material=-1>a</material>", 0, 1, 1},
        {"<material=3>a</material>", 3, 4, 0},
        {"<quad material=9>", 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        TextLayoutSettings settings = Settings(c.text);
        settings.richText = true;
        TextLayout& layout = Lay(settings);
        EXPECT_EQ(log.Count("Only 8 materials are allowed per TextMesh."), c.warnings);
        EXPECT_EQ(layout.GetMaterialCount(), c.count);
        EXPECT_EQ(layout.GetTriangles(c.material).size(), 6u);
    }
}

TEST_F(TextLayoutTest, AnImageTakesItsSizeAndAspect)
{
    TextLayoutSettings settings = Settings("<quad size=20 width=0.5 x=0.25 material=2>");
    settings.richText = true;
    TextLayout& layout = Lay(settings);
    EXPECT_EQ(layout.GetMaterialCount(), 3);
    ASSERT_EQ(layout.GetTriangles(2).size(), 6u);
    // 20 high, 10 wide, its foot size - ascent = 2 below the pen before the line's base-line
    // shift: a size-20 line is 24 high, shifting by 16.
    ExpectPosition(At(0, 0), 0.0f, -2.0f);
    ExpectPosition(At(0, 1), 10.0f, -2.0f);
    ExpectPosition(At(0, 2), 10.0f, 18.0f);
    ExpectPosition(At(0, 3), 0.0f, 18.0f);
    EXPECT_EQ(m_Vertices[0].uv0, Vector2f(0.25f, 1.0f));
    EXPECT_EQ(m_Vertices[1].uv0, Vector2f(0.75f, 1.0f));
    EXPECT_EQ(m_Vertices[2].uv0, Vector2f(0.75f, 0.0f));
    EXPECT_EQ(m_Vertices[3].uv0, Vector2f(0.25f, 0.0f));
    EXPECT_EQ(m_Vertices[0].color, ColorRGBA32(10, 20, 30, 255));
    EXPECT_EQ(layout.GetAdvances()[0], 10.0f);
    EXPECT_EQ(layout.GetLines()[0].height, 24);
    EXPECT_EQ(PenX(int(layout.GetPenPositions().size()) - 1), 10.0f);
}

TEST_F(TextLayoutTest, AnImageWithoutHeightHasNoWidth)
{
    TextLayoutSettings settings = Settings("<quad height=0>a");
    settings.richText = true;
    TextLayout& layout = Lay(settings);
    EXPECT_EQ(layout.GetAdvances()[0], 0.0f);
    EXPECT_EQ(At(0, 1).x, 0.0f);
    EXPECT_EQ(PenX(15), 0.0f);
    EXPECT_EQ(PenX(16), 8.0f);
}

TEST_F(TextLayoutTest, TabsJumpToTheNextStop)
{
    const struct
    {
        const char* text;
        int tabSize;
        float ends[3];
    } cases[] = {
        // A space advances 5: stops every 10.
        {"\t\t", 2, {0.0f, 10.0f, 20.0f}},
        {"a\t", 2, {0.0f, 8.0f, 10.0f}},
        {"\ta", 0, {0.0f, 0.0f, 8.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayoutSettings settings = Settings(c.text);
        settings.tabSize = c.tabSize;
        TextLayout& layout = Lay(settings);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(PenX(n), c.ends[n]) << n;
        // A tab's advance is how far it moved the pen.
        for (int n = 0; n < 2; ++n)
        {
            if (c.text[n] == '\t')
            {
                EXPECT_EQ(layout.GetAdvances()[size_t(n)], c.ends[n + 1] - c.ends[n]);
            }
        }
    }
}

TEST_F(TextLayoutTest, AWordWiderThanTheWrapWidthBreaksAndClearsFits)
{
    TextLayoutSettings settings = Settings("aaaa");
    settings.extents = Vector2f(20.0f, 1000.0f);
    TextLayout& layout = Lay(settings);
    EXPECT_TRUE(m_Prepared);
    EXPECT_FALSE(m_Ran);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    EXPECT_EQ(layout.GetLines()[1].firstCharacter, 2);
    EXPECT_EQ(layout.GetPenPositions()[2], Vector2f(0.0f, 12.0f));
    ExpectPosition(At(2, 0), 1.0f, 13.0f);
    EXPECT_EQ(PenX(4), 16.0f);
    EXPECT_EQ(layout.GetTextRect(), Rectf(0.0f, 0.0f, 16.0f, 24.0f));
}

TEST_F(TextLayoutTest, AWrappedLineBreaksAtItsLastSpace)
{
    TextLayoutSettings settings = Settings("aa bb");
    settings.extents = Vector2f(30.0f, 1000.0f);
    TextLayout& layout = Lay(settings);
    EXPECT_TRUE(m_Ran);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    EXPECT_EQ(layout.GetLines()[1].firstCharacter, 3);
    EXPECT_EQ(layout.GetPenPositions()[3], Vector2f(0.0f, 12.0f));
}

TEST_F(TextLayoutTest, TrailingSpacesOfWrappedLinesDoNotAlignButBeforeALineFeedTheyDo)
{
    const struct
    {
        const char* text;
        int alignment;
        float first, second;
    } cases[] = {
        {"aa  bb", kTextAlignRight, -16.0f, -16.0f},
        {"aa  bb", kTextAlignCenter, -8.0f, -8.0f},
        {"aa  \nbb", kTextAlignRight, -26.0f, -16.0f},
        {"aa  \nbb", kTextAlignCenter, -13.0f, -8.0f},
        {"aa  bb", 7, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " alignment " << c.alignment);
        TextLayoutSettings settings = Settings(c.text);
        settings.extents = Vector2f(30.0f, 1000.0f);
        settings.alignment = c.alignment;
        TextLayout& layout = Lay(settings);
        const int second = c.text[4] == '\n' ? 5 : 4;
        ASSERT_EQ(layout.GetLines().size(), 2u);
        EXPECT_EQ(PenX(0), c.first);
        EXPECT_EQ(PenX(second), c.second);
        EXPECT_FLOAT_EQ(At(0, 0).x, c.first + 1.0f);
    }
}

TEST_F(TextLayoutTest, AlignmentByGlyphEdgesUsesTheQuads)
{
    TextLayoutSettings settings = Settings("ab");
    settings.alignment = kTextAlignRight;
    settings.alignByGlyphEdges = true;
    Lay(settings);
    // The right edge of "b" is at 8 + 7.
    EXPECT_EQ(PenX(0), -15.0f);
    EXPECT_EQ(At(1, 1).x, 0.0f);
}

// Every character of each line, its last one and the line's end quad included, moves by the
// shift of its line: minus the right edge (pen plus advance of the last visible character, or its
// quad's right side by glyph edges) for right alignment, minus half of left plus right edge for
// centre. The unaligned pens are summed here from the font's advances: 8 a letter, 5 a space, 0 a
// line end; a letter's quad spans pen + 1 to pen + 7.
TEST_F(TextLayoutTest, AlignmentMovesEveryCharacterOfEachLineByItsShift)
{
    struct Line
    {
        int first, lastVisible, last;
    };
    struct Case
    {
        const char* text;
        float wrapWidth;
        int alignment;
        std::vector<Line> lines;
        bool byGlyphEdges = false;
    };
    const Case cases[] = {
        {"ab cd", 0.0f, kTextAlignRight, {{0, 4, 5}}},
        {"ab cd", 0.0f, kTextAlignCenter, {{0, 4, 5}}},
        {"ab cd", 0.0f, kTextAlignLeft, {{0, 4, 5}}},
        // Broken inside the word, twice.
        {"aaaaa", 20.0f, kTextAlignRight, {{0, 1, 1}, {2, 3, 3}, {4, 4, 5}}},
        {"aaaaa", 20.0f, kTextAlignCenter, {{0, 1, 1}, {2, 3, 3}, {4, 4, 5}}},
        // Broken at the spaces, which stay on their lines past the last visible character.
        {"ab cd ef", 30.0f, kTextAlignRight, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
        {"ab cd ef", 30.0f, kTextAlignCenter, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
        // Before a line feed the space is visible.
        {"ab \ncd", 0.0f, kTextAlignRight, {{0, 2, 3}, {4, 5, 6}}},
        {"ab \ncd", 0.0f, kTextAlignCenter, {{0, 2, 3}, {4, 5, 6}}},
        {"ab cd", 0.0f, kTextAlignCenter, {{0, 4, 5}}, true},
        {"aaaaa", 20.0f, kTextAlignCenter, {{0, 1, 1}, {2, 3, 3}, {4, 4, 5}}, true},
        {"ab \ncd", 0.0f, kTextAlignRight, {{0, 2, 3}, {4, 5, 6}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" wrap " << c.wrapWidth << " alignment "
                                        << c.alignment << (c.byGlyphEdges ? " by glyph edges" : ""));
        TextLayoutSettings settings = Settings(c.text);
        settings.extents = Vector2f(c.wrapWidth, 1000.0f);
        settings.alignment = c.alignment;
        settings.alignByGlyphEdges = c.byGlyphEdges;
        TextLayout& layout = Lay(settings);
        EXPECT_TRUE(m_Ran || c.wrapWidth > 0.0f);
        const std::string text = c.text;
        ASSERT_EQ(layout.GetLines().size(), c.lines.size());
        auto advance = [&](int n) {
            return n >= int(text.size()) || text[n] == '\n' ? 0.0f : text[n] == ' ' ? 5.0f : 8.0f;
        };
        auto isGlyph = [&](int n) { return n < int(text.size()) && text[n] != ' ' && text[n] != '\n'; };
        for (size_t k = 0; k < c.lines.size(); ++k)
        {
            const Line& line = c.lines[k];
            EXPECT_EQ(layout.GetLines()[k].firstCharacter, line.first);
            std::vector<float> pens;
            float pen = 0.0f;
            for (int n = line.first; n <= line.last; ++n)
            {
                pens.push_back(pen);
                pen += advance(n);
            }
            const float lastPen = pens[size_t(line.lastVisible - line.first)];
            const float left = pens.front() + (c.byGlyphEdges && isGlyph(line.first) ? 1.0f : 0.0f);
            const float right =
                lastPen + (c.byGlyphEdges && isGlyph(line.lastVisible) ? 7.0f : advance(line.lastVisible));
            const float shift = c.alignment == kTextAlignRight    ? -right
                                : c.alignment == kTextAlignCenter ? -(left + right) * 0.5f
                                                                  : -left;
            const float top = 12.0f * float(k);
            for (int n = line.first; n <= line.last; ++n)
            {
                SCOPED_TRACE(testing::Message() << "line " << k << " character " << n);
                const float x = pens[size_t(n - line.first)] + shift;
                EXPECT_FLOAT_EQ(PenX(n), x);
                if (isGlyph(n))
                {
                    ExpectPosition(At(n, 0), x + 1.0f, top + 1.0f);
                    ExpectPosition(At(n, 1), x + 7.0f, top + 1.0f);
                    ExpectPosition(At(n, 2), x + 7.0f, top + 10.0f);
                    ExpectPosition(At(n, 3), x + 1.0f, top + 10.0f);
                }
                else
                {
                    ExpectPosition(At(n, 0), x, top + 8.0f);
                    ExpectPosition(At(n, 1), x + advance(n), top + 8.0f);
                    ExpectPosition(At(n, 2), x + advance(n), top + 8.0f);
                    ExpectPosition(At(n, 3), x, top + 8.0f);
                }
            }
        }
    }
}

TEST_F(TextLayoutTest, LinesBelowTheHeightAreDroppedUnlessKept)
{
    TextLayoutSettings settings = Settings("a\nb\nc");
    settings.extents = Vector2f(0.0f, 11.0f);
    Lay(settings);
    EXPECT_FALSE(m_Prepared);

    settings.extents = Vector2f(0.0f, 20.0f);
    TextLayout& layout = Lay(settings);
    EXPECT_TRUE(m_Prepared);
    EXPECT_FALSE(m_Ran);
    // The second line is cut: the pen entries of "a\n" stay, and one quad more than they; no
    // triangle draws the cut "b".
    EXPECT_EQ(layout.GetVertexCount(), 12);
    EXPECT_EQ(layout.GetPenPositions().size(), 2u);
    EXPECT_EQ(layout.GetTriangles(0).size(), 6u);

    // A dropped last line leaves fits as it was.
    settings.extents = Vector2f(0.0f, 30.0f);
    TextLayout& last = Lay(settings);
    EXPECT_TRUE(m_Prepared);
    EXPECT_TRUE(m_Ran);
    EXPECT_EQ(last.GetVertexCount(), 20);
    EXPECT_EQ(last.GetTriangles(0).size(), 12u);

    settings.text = UTF16String("a\nb\nc");
    settings.extents = Vector2f(0.0f, 30.0f);
    settings.keepOverflowingLines = true;
    TextLayout& kept = Lay(settings);
    EXPECT_TRUE(m_Ran);
    EXPECT_EQ(kept.GetVertexCount(), 24);
    EXPECT_EQ(kept.GetLines().size(), 3u);
}

TEST_F(TextLayoutTest, AWrapBelowTheHeightDropsTheRestWithItsTriangles)
{
    TextLayoutSettings settings = Settings("aa bb");
    settings.extents = Vector2f(30.0f, 20.0f);
    TextLayout& layout = Lay(settings);
    EXPECT_FALSE(m_Ran);
    EXPECT_EQ(layout.GetPenPositions().size(), 3u);
    EXPECT_EQ(layout.GetVertexCount(), 16);
    // No triangle points past the vertices kept.
    for (UInt16 index : layout.GetTriangles(0))
        EXPECT_LT(int(index), layout.GetVertexCount());
}

TEST_F(TextLayoutTest, TextPastTheIndexRangeIsCut)
{
    LogCapture log;
    TextLayoutSettings settings = Settings(std::string(16383, 'a').c_str());
    TextLayout& layout = Lay(settings);
    EXPECT_EQ(log.Count("String too long for TextMeshGenerator. Cutting off characters."), 1);
    EXPECT_EQ(layout.GetCharacterCount(), 16382);
    EXPECT_EQ(layout.GetVertexCount(), 65532);
    EXPECT_EQ(PenX(16382), 8.0f * 16382.0f);
}

TEST_F(TextLayoutTest, MarkupAtTheCutAppliesUpToIt)
{
    LogCapture log;
    // A size tag straddles the cut, a bold one starts past it.
    std::string text = std::string(16378, 'a') + "<size=5>a</size><b></b>";
    TextLayoutSettings settings = Settings(text.c_str());
    settings.richText = true;
    TextLayout& layout = Lay(settings);
    EXPECT_EQ(layout.GetCharacterCount(), 16382);
    ASSERT_EQ(layout.GetFormatChanges().size(), 1u);
    EXPECT_EQ(layout.GetFormatChanges()[0].length, 4);
    EXPECT_EQ(layout.GetPenPositions().size(), 16383u);
    EXPECT_EQ(PenX(16382), 8.0f * 16378.0f);
}

TEST_F(TextLayoutTest, KerningScalesByWholeMultiplesOfTheFontSize)
{
    KerningEntry pair;
    pair.pair.first = 'a';
    pair.pair.second = 'b';
    pair.adjustment = 1.5f;
    m_Font->GetKerningValues().push_back(pair);
    const struct
    {
        int fontSize;
        float glyphX, end;
    } cases[] = {
        {20, 16.0f + 3.0f + 2.0f, 35.0f},
        {5, 4.0f + 0.5f, 8.0f},
        {0, 8.0f + 1.5f + 1.0f, 17.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        TextLayoutSettings settings = Settings("ab");
        settings.fontSize = c.fontSize;
        Lay(settings);
        EXPECT_FLOAT_EQ(At(1, 0).x, c.glyphX);
        EXPECT_FLOAT_EQ(PenX(2), c.end);
    }
}

TEST_F(TextLayoutTest, SnappingRoundsToThePixelGrid)
{
    const struct
    {
        bool pixelCorrect;
        float pixelScale;
        float left, right, top, pen;
    } cases[] = {
        {false, 1.0f, 0.3f, 5.9f, 0.8f, 6.6f},
        {true, 1.0f, 0.0f, 6.0f, 1.0f, 7.0f},
        {true, 2.0f, 0.5f, 6.0f, 1.0f, 6.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pixelCorrect << " " << c.pixelScale);
        TextLayoutSettings settings = Settings("~~");
        settings.pixelCorrect = c.pixelCorrect;
        settings.pixelScale = c.pixelScale;
        Lay(settings);
        EXPECT_FLOAT_EQ(At(0, 0).x, c.left);
        EXPECT_FLOAT_EQ(At(0, 1).x, c.right);
        EXPECT_FLOAT_EQ(At(0, 0).y, c.top);
        EXPECT_FLOAT_EQ(PenX(1), c.pen);
        EXPECT_FLOAT_EQ(PenX(2), 2.0f * c.pen);
    }
}

TEST_F(TextLayoutTest, LineSpacingAddsGapsBetweenLines)
{
    TextLayoutSettings settings = Settings("a\nb");
    settings.lineSpacing = 1.5f;
    TextLayout& layout = Lay(settings);
    EXPECT_EQ(layout.GetLines()[1].top, 18.0f);
    EXPECT_EQ(layout.GetTextRect(), Rectf(0.0f, 0.0f, 8.0f, 30.0f));
}

TEST_F(TextLayoutTest, TheTextRectFollowsTheAlignment)
{
    const struct
    {
        int alignment;
        Rectf rect;
    } cases[] = {
        {kTextAlignLeft, Rectf(0.0f, 0.0f, 16.0f, 12.0f)},
        {kTextAlignCenter, Rectf(-8.0f, 0.0f, 16.0f, 12.0f)},
        {kTextAlignRight, Rectf(-16.0f, 0.0f, 16.0f, 12.0f)},
        {5, Rectf(0.0f, 0.0f, 0.0f, 12.0f)},
    };
    for (const auto& c : cases)
    {
        TextLayoutSettings settings = Settings("ab");
        settings.alignment = c.alignment;
        EXPECT_EQ(Lay(settings).GetTextRect(), c.rect) << c.alignment;
    }
}

namespace
{
// DejaVu Sans at its own size 16 with its texture, glyphs packed on request.
class TextLayoutOnFixtureFont : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        m_File = ReadFontFixture("DejaVuSans.ttf");
        m_Font = NewDynamicFont(m_File, 16);
        Texture2D* texture = Track(static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        m_Font->SetTexture(PPtr<Texture>(texture));
        ASSERT_TRUE(m_Font->ResetTexture());
    }
    std::vector<char> m_File;
};
} // namespace

TEST_F(TextLayoutOnFixtureFont, QuadsHaveFreeTypesBitmapSizesAndThePenItsRoundedAdvances)
{
    TextLayoutSettings settings = Settings("Tovra");
    settings.fontSize = 32;
    TextLayout& layout = Lay(settings);
    EXPECT_TRUE(m_Ran);
    RawFreeTypeFace raw(m_File);
    float pen = 0.0f;
    for (int n = 0; n < 5; ++n)
    {
        SCOPED_TRACE(n);
        const RawGlyph glyph = raw.Render(UInt16("Tovra"[n]), 32, FT_LOAD_NO_HINTING);
        ASSERT_TRUE(glyph.found);
        EXPECT_EQ(PenX(n), pen);
        EXPECT_FLOAT_EQ(At(n, 1).x - At(n, 0).x, float(glyph.width));
        EXPECT_FLOAT_EQ(At(n, 2).y - At(n, 1).y, float(glyph.rows));
        EXPECT_FLOAT_EQ(At(n, 0).x, pen + float(glyph.left));
        pen += std::floor(float(glyph.horiAdvance) / 64.0f + 0.5f);
    }
    EXPECT_EQ(PenX(5), pen);
    EXPECT_EQ(layout.GetTriangles(0).size(), 30u);
}
