// The script generator's population over the fixed-metrics font of TextLayoutTest: size 10, lines
// 12 high, ascent 8; a printable character's quad is (1, 7, 6, -9) and its advance 8, a space
// advances 5; at size 20 everything doubles. Layouts snap to whole pixels.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/Tests/TextLayoutTestSupport.h"

namespace
{
std::vector<int> SearchedSizes(const TextGenerationSettings& settings, bool fits)
{
    std::vector<int> sizes;
    SearchBestFitSize(ComputeTextGenerationSizes(settings), [&](int size) {
        sizes.push_back(size);
        return fits;
    });
    return sizes;
}

class NativeTextGeneratorTest : public TextLayoutTest
{
protected:
    TextGenerationSettings Text(const char* text) const
    {
        TextGenerationSettings settings;
        settings.text = text;
        settings.font = m_Font;
        settings.extents = Vector2f(100.0f, 50.0f);
        return settings;
    }
    NativeTextGenerator m_Generator;
};
} // namespace

TEST(TextGenerationSizes, BestFitSearchesFromTheRequestedSizeByHalves)
{
    struct Case
    {
        int fontSize, minSize, maxSize;
        float scale;
        bool bestFit;
        int verticalOverflow, horizontalOverflow;
        bool fits;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {14, 10, 40, 1.0f, true, 0, 0, true, {14, 27, 34, 37, 39, 40, 40}},
        {14, 10, 40, 1.0f, true, 0, 0, false, {14, 12, 11, 10}},
        // The maximum below the minimum is the minimum; a size below it starts there.
        {14, 20, 5, 1.0f, true, 0, 0, true, {20}},
        {50, 10, 40, 1.0f, true, 0, 0, false, {40, 25, 17, 13, 11, 10}},
        // Sizes are in scaled units, at most 500.
        {14, 10, 40, 2.0f, true, 0, 0, true, {28, 54, 67, 74, 77, 79, 80, 80}},
        {600, 0, 0, 1.0f, false, 0, 0, true, {500}},
        {10, 10, 900, 1.0f, true, 0, 0, true, {10, 255, 378, 439, 470, 485, 493, 497, 499, 500, 500}},
        // Overflowing both ways always fits: no search.
        {14, 10, 40, 1.0f, true, 1, 1, false, {14}},
        {14, 10, 40, 1.0f, true, 1, 0, false, {14, 12, 11, 10}},
        {14, 10, 40, 1.0f, false, 0, 0, false, {14}},
    };
    for (const Case& c : cases)
    {
        TextGenerationSettings settings;
        settings.fontSize = c.fontSize;
        settings.bestFitMinSize = c.minSize;
        settings.bestFitMaxSize = c.maxSize;
        settings.scaleFactor = c.scale;
        settings.bestFit = c.bestFit;
        settings.verticalOverflow = c.verticalOverflow;
        settings.horizontalOverflow = c.horizontalOverflow;
        EXPECT_EQ(SearchedSizes(settings, c.fits), c.sizes)
            << c.fontSize << " in [" << c.minSize << ", " << c.maxSize << "] x" << c.scale;
    }
}

TEST_F(NativeTextGeneratorTest, EmptyTextIsOneEndQuadOneCharacterAndOneLine)
{
    ASSERT_TRUE(m_Generator.Populate(Text("")));
    EXPECT_TRUE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetVertexCount(), 4);
    EXPECT_EQ(m_Generator.GetCharacterCount(), 1);
    EXPECT_EQ(m_Generator.GetLineCount(), 1);
    ASSERT_EQ(m_Generator.GetVertices().size(), 4u);
    // What the layout leaves alone comes from the vertex template.
    for (const UIVertex& vertex : m_Generator.GetVertices())
    {
        EXPECT_EQ(vertex.normal, Vector3f(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(vertex.tangent, Vector4f(1.0f, 0.0f, 0.0f, -1.0f));
        EXPECT_EQ(vertex.uv1, Vector2f(0.0f, 0.0f));
    }
}

TEST_F(NativeTextGeneratorTest, WithoutAFontNothingIsLeftForTheListsToShow)
{
    ASSERT_TRUE(m_Generator.Populate(Text("abc")));
    ASSERT_EQ(m_Generator.GetVertexCount(), 16);
    TextGenerationSettings settings = Text("abc");
    settings.font = nullptr;
    EXPECT_FALSE(m_Generator.Populate(settings));
    EXPECT_FALSE(m_Generator.IsValid());
    EXPECT_EQ(m_Generator.GetVertexCount(), 0);
    EXPECT_EQ(m_Generator.GetCharacterCount(), 0);
    EXPECT_EQ(m_Generator.GetLineCount(), 0);
    EXPECT_TRUE(m_Generator.GetVertices().empty());
    EXPECT_TRUE(m_Generator.GetCharacters().empty());
    EXPECT_TRUE(m_Generator.GetLines().empty());
}

TEST_F(NativeTextGeneratorTest, AnchorsPlaceTheBlockInTheRectangleAroundItsPivot)
{
    // "ab" is 16 wide and one 12-high line; the rectangle is 100.0001 x 50.0001. The column aligns
    // the line (centre: it starts at -8, right: at -16) and offsets it by 0, round(W / 2) or
    // round(W); the row offsets it by 0, round((H - 12) / 2) or round(H - 12); the pivot moves it
    // back by W x pivot.x and H x (1 - pivot.y). Output y is up.
    const float W = 100.0f + 0.0001f, H = 50.0f + 0.0001f;
    const float lineStart[] = {0.0f, -8.0f, -16.0f};
    const float columnOffset[] = {0.0f, 50.0f, 100.0f};
    const float rowOffset[] = {0.0f, 19.0f, 38.0f};
    for (Vector2f pivot : {Vector2f(0.0f, 0.0f), Vector2f(0.5f, 0.5f), Vector2f(1.0f, 0.25f)})
        for (int anchor = 0; anchor < 9; ++anchor)
        {
            TextGenerationSettings settings = Text("ab");
            settings.anchor = anchor;
            settings.pivot = pivot;
            ASSERT_TRUE(m_Generator.Populate(settings));
            const float ox = columnOffset[anchor % 3] - W * pivot.x;
            const float oy = rowOffset[anchor / 3] - H * (1.0f - pivot.y);
            const UICharInfo& first = m_Generator.GetCharacters()[0];
            EXPECT_FLOAT_EQ(first.position.x, lineStart[anchor % 3] + ox) << anchor;
            EXPECT_FLOAT_EQ(first.position.y, -oy) << anchor;
            EXPECT_FLOAT_EQ(first.advance, 8.0f);
            // Quad (1, 7, 6, -9) on the base line 8 below the top: layout y 1 to 10.
            const UIVertex& corner = m_Generator.GetVertices()[0];
            EXPECT_FLOAT_EQ(corner.position.x, lineStart[anchor % 3] + 1.0f + ox) << anchor;
            EXPECT_FLOAT_EQ(corner.position.y, -(1.0f + oy)) << anchor;
            EXPECT_FLOAT_EQ(m_Generator.GetVertices()[2].position.y, -(10.0f + oy)) << anchor;
            ASSERT_EQ(m_Generator.GetLines().size(), 1u);
            EXPECT_EQ(m_Generator.GetLines()[0].firstCharacter, 0);
            EXPECT_EQ(m_Generator.GetLines()[0].height, 12);
            EXPECT_FLOAT_EQ(m_Generator.GetLines()[0].top, -oy) << anchor;
        }
}

TEST_F(NativeTextGeneratorTest, ExtentsAreTheRectangleUnlessAnOverflowingAxisTakesTheText)
{
    struct Case
    {
        int horizontalOverflow, verticalOverflow;
        bool computeExtents;
        float width, height;
    };
    // At scale 2 "ab" is 32 wide and 24 high; the rectangle is 200.0001 x 100.0001.
    const Case cases[] = {
        {0, 0, true, 200.0001f, 100.0001f}, {1, 0, false, 200.0001f, 100.0001f}, {1, 0, true, 32.0f, 100.0001f},
        {0, 1, true, 200.0001f, 24.0f},     {1, 1, true, 32.0f, 24.0f},          {1, 1, false, 200.0001f, 100.0001f},
    };
    for (const Case& c : cases)
    {
        TextGenerationSettings settings = Text("ab");
        settings.fontSize = 10;
        settings.scaleFactor = 2.0f;
        settings.horizontalOverflow = c.horizontalOverflow;
        settings.verticalOverflow = c.verticalOverflow;
        settings.computeExtents = c.computeExtents;
        ASSERT_TRUE(m_Generator.Populate(settings));
        EXPECT_FLOAT_EQ(m_Generator.GetExtentWidth(), c.width) << c.horizontalOverflow << c.verticalOverflow;
        EXPECT_FLOAT_EQ(m_Generator.GetExtentHeight(), c.height) << c.horizontalOverflow << c.verticalOverflow;
    }
}

TEST_F(NativeTextGeneratorTest, ATextTallerThanItsRectangleStartsAtTheTop)
{
    // The second line's size-20 glyph asks for 24 in a 15-high rectangle: the line is dropped and
    // the first, 12 high, would sit 3 lower at the bottom than at the top.
    auto populate = [&](int anchor, float height) {
        TextGenerationSettings settings = Text("a\n<size=20>b</size>");
        settings.richText = true;
        settings.anchor = anchor;
        settings.extents = Vector2f(100.0f, height);
        m_Generator.Populate(settings);
        EXPECT_FALSE(m_Generator.GetCharacters().empty());
        return m_Generator.GetCharacters().empty() ? Vector2f() : m_Generator.GetCharacters()[0].position;
    };
    EXPECT_EQ(populate(kUpperLeft, 15.0f), Vector2f(0.0f, 15.0001f));
    for (int anchor : {kMiddleLeft, kLowerLeft})
        EXPECT_EQ(populate(anchor, 15.0f), Vector2f(0.0f, 15.0001f)) << anchor;
    // With room for both lines (36) the lower anchor keeps its row.
    EXPECT_EQ(populate(kLowerLeft, 50.0f), Vector2f(0.0f, 36.0001f));
}

TEST_F(NativeTextGeneratorTest, BestFitEndsAtTheLargestSizeWhoseLinesFit)
{
    // Lines are 1.2 times the size high: in 24.0001 the largest is 20, whose glyphs advance 16.
    TextGenerationSettings settings = Text("ab");
    settings.fontSize = 5;
    settings.bestFit = true;
    settings.bestFitMinSize = 5;
    settings.bestFitMaxSize = 60;
    settings.extents = Vector2f(100.0f, 24.0f);
    ASSERT_TRUE(m_Generator.Populate(settings));
    ASSERT_EQ(m_Generator.GetLines().size(), 1u);
    EXPECT_EQ(m_Generator.GetLines()[0].height, 24);
    EXPECT_FLOAT_EQ(m_Generator.GetCharacters()[0].advance, 16.0f);
    EXPECT_EQ(m_Generator.GetVertexCount(), 12);
}

TEST_F(NativeTextGeneratorTest, ColourAndTextReachTheVerticesAsTheLayoutWroteThem)
{
    TextGenerationSettings settings = Text("a\xC3\xA9");
    settings.color = ColorRGBA32(10, 20, 30, 40);
    ASSERT_TRUE(m_Generator.Populate(settings));
    // Two UTF-16 characters and the end: the array sized for three UTF-8 bytes is cut to what was written.
    EXPECT_EQ(m_Generator.GetVertexCount(), 12);
    EXPECT_EQ(m_Generator.GetVertices().size(), 12u);
    EXPECT_EQ(m_Generator.GetCharacterCount(), 3);
    EXPECT_EQ(m_Generator.GetVertices()[0].color, ColorRGBA32(10, 20, 30, 40));
}
