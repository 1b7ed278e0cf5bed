#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
using TextRenderingPrivate::RenderedGlyph;

class GlyphRendering : public FontSystemTest
{
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        m_File = ReadFontFixture("DejaVuSans.ttf");
        m_Font = NewDynamicFont(m_File);
        m_Raw = std::make_unique<RawFreeTypeFace>(m_File);
    }
    void TearDown() override
    {
        m_Raw.reset();
        FontSystemTest::TearDown();
    }

    // The engine's glyph equals FreeType's own with the same flags and matrix.
    void ExpectAsFreeType(UInt16 ch, int size, int style, FT_Int32 loadFlags, FT_Matrix matrix = {0x10000, 0, 0, 0x10000})
    {
        SCOPED_TRACE(testing::Message() << "code " << ch << " size " << size << " style " << style);
        RenderedGlyph glyph;
        const bool image = m_Font->RenderGlyph(ch, size, 1.0f, style, glyph);
        const RawGlyph expected = m_Raw->Render(ch, size, loadFlags, matrix);
        ASSERT_TRUE(expected.found);
        EXPECT_EQ(image, expected.width * expected.rows != 0);
        EXPECT_EQ(glyph.width, expected.width);
        EXPECT_EQ(glyph.rows, expected.rows);
        if (image)
        {
            EXPECT_EQ(PackedPixels(glyph), expected.pixels);
        }
        EXPECT_EQ(glyph.vert, Rectf(expected.left, expected.top, expected.width, -expected.rows));
        EXPECT_EQ(glyph.advance, std::floor(float(expected.horiAdvance) / 64.0f + 0.5f));
    }

    std::vector<char> m_File;
    Font* m_Font = nullptr;
    std::unique_ptr<RawFreeTypeFace> m_Raw;
};
} // namespace

TEST_F(GlyphRendering, PrintableAsciiMatchesFreeTypeInModesZeroAndOne)
{
    const struct
    {
        int mode;
        FT_Int32 flags;
    } modes[] = {{0, FT_LOAD_NO_HINTING}, {1, FT_LOAD_DEFAULT}, {3, FT_LOAD_NO_HINTING}};
    for (const auto& mode : modes)
    {
        m_Font->SetFontRenderingMode(mode.mode);
        for (int size : {12, 16, 33})
            for (UInt16 ch = 32; ch < 127; ++ch)
                ExpectAsFreeType(ch, size, 0, mode.flags);
    }
}

TEST_F(GlyphRendering, StylesAPlainFaceLacksAreMadeUpWithTheStretchAndShear)
{
    const struct
    {
        int style;
        FT_Matrix matrix;
    } cases[] = {{1, {0x14000, 0, 0, 0x10000}}, {2, {0x10000, 0x4000, 0, 0x10000}}, {3, {0x14000, 0x4000, 0, 0x10000}}};
    for (const auto& c : cases)
        for (UInt16 ch : {UInt16('A'), UInt16('g'), UInt16('W'), UInt16('%')})
            ExpectAsFreeType(ch, 16, c.style, FT_LOAD_NO_HINTING, c.matrix);

    // A face that has the style draws it as it is.
    const std::vector<char> boldFile = ReadFontFixture("DejaVuSans-BoldOblique.ttf");
    m_Font = NewDynamicFont(boldFile);
    m_Raw = std::make_unique<RawFreeTypeFace>(boldFile);
    ExpectAsFreeType('A', 16, 3, FT_LOAD_NO_HINTING);
}

TEST_F(GlyphRendering, MonoModeGivesOnlyFullOrNoCoverage)
{
    m_Font->SetFontRenderingMode(2);
    std::set<int> values;
    for (UInt16 ch : {UInt16('A'), UInt16('o'), UInt16('@')})
    {
        ExpectAsFreeType(ch, 16, 0, FT_LOAD_TARGET_MONO);
        RenderedGlyph glyph;
        ASSERT_TRUE(m_Font->RenderGlyph(ch, 16, 1.0f, 0, glyph));
        for (unsigned char pixel : PackedPixels(glyph))
            values.insert(pixel);
    }
    EXPECT_EQ(values, (std::set<int>{0, 255}));
}

TEST_F(GlyphRendering, AnUnknownModeIsLoggedAndRendersAsModeZero)
{
    m_Font->SetFontRenderingMode(7);
    LogCapture log;
    ExpectAsFreeType('R', 16, 0, FT_LOAD_NO_HINTING);
    EXPECT_EQ(log.Count("Unknown font rendering mode."), 1);
}

TEST_F(GlyphRendering, ASpaceHasNoImageButItsAdvance)
{
    FT_Set_Char_Size(m_Raw->Face(), 0, 16 * 64, 72, 72);
    FT_Load_Glyph(m_Raw->Face(), FT_Get_Char_Index(m_Raw->Face(), ' '), FT_LOAD_NO_HINTING);
    const long horiAdvance = m_Raw->Face()->glyph->metrics.horiAdvance;
    RenderedGlyph glyph;
    EXPECT_FALSE(m_Font->RenderGlyph(' ', 0, 1.0f, 0, glyph));
    EXPECT_EQ(glyph.pixels, nullptr);
    EXPECT_EQ(glyph.advance, std::floor(float(horiAdvance) / 64.0f + 0.5f));
    EXPECT_GT(glyph.advance, 0.0f);
}

TEST_F(GlyphRendering, ThePixelScaleScalesTheSizeAndDividesQuadAndAdvance)
{
    RenderedGlyph glyph;
    ASSERT_TRUE(m_Font->RenderGlyph('H', 16, 2.0f, 0, glyph));
    const RawGlyph expected = m_Raw->Render('H', 32, FT_LOAD_NO_HINTING);
    EXPECT_EQ(PackedPixels(glyph), expected.pixels);
    EXPECT_EQ(glyph.vert, Rectf(expected.left * 0.5f, expected.top * 0.5f, expected.width * 0.5f, -expected.rows * 0.5f));
    EXPECT_EQ(glyph.advance, std::floor(0.5f * float(expected.horiAdvance) / 64.0f + 0.5f));

    // Scales no size can be made of draw nothing.
    for (float scale : {0.0f, -1.0f, NAN, INFINITY, 1e30f})
        EXPECT_FALSE(m_Font->RenderGlyph('H', 16, scale, 0, glyph)) << scale;
}

TEST_F(GlyphRendering, NoFaceAnywhereGivesNoImage)
{
    RenderedGlyph glyph;
    EXPECT_FALSE(m_Font->RenderGlyph(0x4E00, 16, 1.0f, 0, glyph));
    EXPECT_EQ(glyph.advance, 0.0f);
    EXPECT_EQ(glyph.width, 0);
    Font* empty = NewFont();
    EXPECT_FALSE(empty->RenderGlyph('A', 16, 1.0f, 0, glyph));
}

TEST_F(GlyphRendering, FallbackFontsDrawWhatTheFontLacks)
{
    // The hand-made font has only "A" and the space; its fallback draws the rest.
    const std::vector<char> tinyFile = TinyTrueTypeFont(true, false);
    Font* tiny = NewDynamicFont(tinyFile);
    dynamic_array<PPtr<Font>> fallbacks(kMemTempAlloc);
    fallbacks.push_back(PPtr<Font>(m_Font));
    tiny->SetFallbackFonts(fallbacks);
    FontNames names = tiny->GetFontNames();
    names.emplace_back("DejaVu Sans");
    tiny->SetFontNames(names);
    RenderedGlyph glyph;
    ASSERT_TRUE(tiny->RenderGlyph('A', 16, 1.0f, 0, glyph));
    const RawGlyph square = RawFreeTypeFace(tinyFile).Render('A', 16, FT_LOAD_NO_HINTING);
    EXPECT_EQ(PackedPixels(glyph), square.pixels);
    // 500 x 700 units of 1000 at 16 pixels, from x 100: pixel columns 1 to 9.
    EXPECT_EQ(glyph.vert, Rectf(1, 12, 9, -12));
    ASSERT_TRUE(tiny->RenderGlyph('b', 16, 1.0f, 0, glyph));
    EXPECT_EQ(PackedPixels(glyph), m_Raw->Render('b', 16, FT_LOAD_NO_HINTING).pixels);
}
