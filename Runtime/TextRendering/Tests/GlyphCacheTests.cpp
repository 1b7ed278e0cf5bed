#include <gtest/gtest.h>

#include <string>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// A dynamic DejaVu Sans with its texture, a frame clock the test advances and a device that takes
// textures up to 8192.
class GlyphCache : public FontSystemTest
{
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 8192;
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        m_File = ReadFontFixture("DejaVuSans.ttf");
    }
    void TearDown() override
    {
        FontSystemTest::TearDown();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
    }

    Font* NewCacheFont(int fontSize)
    {
        Font* font = NewDynamicFont(m_File, fontSize);
        Texture2D* texture = Track(static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        font->SetTexture(PPtr<Texture>(texture));
        EXPECT_TRUE(font->ResetTexture());
        return font;
    }

    static bool Request(Font* font, const std::u16string& text, int size = 0)
    {
        const FormatChanges none(kMemTempAlloc);
        return font->RequestCharacters(reinterpret_cast<const UInt16*>(text.data()), int(text.size()), size, 1.0f, 0,
                                       none);
    }

    // Packs "W" in this frame at growing sizes (each a glyph of its own) until one does not fit;
    // m_Size is then that size. The number packed.
    int Fill(Font* font)
    {
        int packed = 0;
        while (font->PackGlyph('W', m_Size, 1.0f, 0))
            ++packed, ++m_Size;
        return packed;
    }
    bool RequestUnfitting(Font* font) { return Request(font, u"W", m_Size++); }

    std::vector<char> m_File;
    TimeManager* m_Time = nullptr;
    int m_SavedMaxTextureSize = 0;
    int m_Size = 30;
};
} // namespace

TEST_F(GlyphCache, ASize16FontResetsToFourCellsOf128)
{
    Font* font = NewCacheFont(16);
    EXPECT_EQ(font->GetCellSize(), 128u);
    EXPECT_EQ((font->GetTextureWidth() / font->GetCellSize()) * (font->GetTextureHeight() / font->GetCellSize()), 4u);
    EXPECT_TRUE(font->GetCharacterRects().empty());
}

TEST_F(GlyphCache, TheFirstGlyphTakesTheCornerAndLeavesItsTwoNeighbours)
{
    Font* font = NewCacheFont(16);
    const RawGlyph raw = RawFreeTypeFace(m_File).Render('H', 16, FT_LOAD_NO_HINTING);
    ASSERT_TRUE(font->PackGlyph('H', 0, 1.0f, 0));
    ASSERT_EQ(font->GetUsedRects().size(), 1u);
    // Spacing 1 around the glyph's image.
    const RectT<int> rect = font->GetUsedRects()[0];
    EXPECT_EQ(rect, RectT<int>(0, 0, raw.width + 1, raw.rows + 1));
    const PackingPoints expected = {PackingPoint{rect.width, 0}, PackingPoint{0, rect.height}};
    EXPECT_EQ(font->GetFreePoints(), expected);
    const CharacterInfo& info = font->GetCharacterRects()[0];
    EXPECT_FALSE(info.flipped);
    EXPECT_EQ(info.uv, Rectf(0.0f, float(raw.rows) / 256.0f, float(raw.width) / 256.0f, -float(raw.rows) / 256.0f));
    EXPECT_EQ(info.vert, Rectf(float(raw.left), float(raw.top), float(raw.width), -float(raw.rows)));
}

TEST_F(GlyphCache, AWideGlyphIsStoredTurned)
{
    Font* font = NewCacheFont(16);
    const RawGlyph raw = RawFreeTypeFace(m_File).Render('_', 16, FT_LOAD_NO_HINTING);
    ASSERT_GT(raw.width, raw.rows);
    ASSERT_TRUE(font->PackGlyph('_', 0, 1.0f, 0));
    const CharacterInfo& info = font->GetCharacterRects()[0];
    EXPECT_TRUE(info.flipped);
    EXPECT_EQ(font->GetUsedRects()[0], RectT<int>(0, 0, raw.rows + 1, raw.width + 1));
    EXPECT_EQ(info.uv.width, float(raw.rows) / 256.0f);
    EXPECT_EQ(info.uv.height, -float(raw.width) / 256.0f);
    // The quad keeps the glyph's own orientation.
    EXPECT_EQ(info.vert.width, float(raw.width));
}

TEST_F(GlyphCache, AFullLastCellAnswersFalse)
{
    Font* font = NewCacheFont(16);
    const int packed = Fill(font);
    EXPECT_GT(packed, 4);
    EXPECT_EQ(font->GetCellIndex(), 3u);
    EXPECT_FALSE(font->PackGlyph('W', m_Size, 1.0f, 0));
    EXPECT_EQ(int(font->GetCharacterRects().size()), packed);
}

TEST_F(GlyphCache, ControlCharactersPackNothing)
{
    Font* font = NewCacheFont(16);
    EXPECT_TRUE(Request(font, u"\t\n\r\x01"));
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_TRUE(Request(font, u"ab\tb"));
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
}

TEST_F(GlyphCache, AFlushKeepsThisFramesGlyphsAndGrowsOnlyWhenTheyCrowdIt)
{
    Font* font = NewCacheFont(16);
    m_Time->Update();
    Fill(font);
    // A later frame needs one glyph more: the texture keeps only it and the one used before it in
    // this frame, at its size.
    m_Time->Update();
    ASSERT_TRUE(Request(font, u"W", 30));
    ASSERT_TRUE(RequestUnfitting(font));
    EXPECT_EQ(font->GetCharacterRects().size(), 2u);
    EXPECT_EQ(font->GetTextureWidth(), 256u);
    EXPECT_EQ(font->GetTextureHeight(), 256u);
    Rectf vert, uv;
    bool flipped = false;
    EXPECT_TRUE(font->GetCharacterRects(UInt16('W'), 30, 0, vert, uv, flipped));
    EXPECT_FALSE(font->GetCharacterRects(UInt16('W'), 31, 0, vert, uv, flipped));
    EXPECT_TRUE(font->GetCharacterRects(UInt16('W'), m_Size - 1, 0, vert, uv, flipped));

    // Glyphs all used in this frame grow it, one side at a time; the fill starts on an empty
    // texture so that every glyph in it is of this frame.
    const struct
    {
        UInt32 width, height;
    } growth[] = {{256u, 512u}, {512u, 512u}};
    for (const auto& step : growth)
    {
        m_Time->Update();
        ASSERT_TRUE(font->ResetTexture());
        const int packed = Fill(font);
        ASSERT_TRUE(RequestUnfitting(font));
        EXPECT_EQ(font->GetTextureWidth(), step.width);
        EXPECT_EQ(font->GetTextureHeight(), step.height);
        EXPECT_EQ(int(font->GetCharacterRects().size()), packed + 1);
    }
}

TEST_F(GlyphCache, PastTheDeviceMaximumTheRequestFailsWithOneErrorPerReset)
{
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = NewCacheFont(16);
    m_Time->Update();
    Fill(font);
    LogCapture log;
    EXPECT_FALSE(RequestUnfitting(font));
    EXPECT_EQ(log.Count("Failed to update dynamic font"), 1);
    EXPECT_EQ(log.Count("(max size 256)"), 1);
    EXPECT_EQ(font->GetTextureWidth(), 256u);
    EXPECT_EQ(font->GetTextureHeight(), 256u);
    Rectf vert, uv;
    bool flipped = false;
    EXPECT_FALSE(font->GetCharacterRects(UInt16('W'), m_Size - 1, 0, vert, uv, flipped));
    EXPECT_EQ(vert, Rectf());

    // The packer still describes the old texture: no later glyph goes into it. Each request that
    // misses a glyph grows, fails its reset with one error, and packs nothing.
    const size_t usedBefore = font->GetUsedRects().size();
    for (const char16_t* text : {u"a", u"Hello"})
    {
        LogCapture again;
        EXPECT_FALSE(Request(font, text)) << "a request after the failed reset";
        EXPECT_EQ(again.Count("Failed to update dynamic font"), 1);
        EXPECT_TRUE(font->GetCharacterRects().empty());
        EXPECT_EQ(font->GetUsedRects().size(), usedBefore);
    }
    EXPECT_FALSE(font->PackGlyph('b', 0, 1.0f, 0));

    // A device that takes the size again: the next reset succeeds and packing resumes.
    GetGraphicsCaps().maxTextureSize = 8192;
    ASSERT_TRUE(font->ResetTexture());
    EXPECT_TRUE(Request(font, u"Hello"));
    EXPECT_EQ(font->GetCharacterRects().size(), 4u);
}

TEST_F(GlyphCache, TheTextureNeverGrowsPast4096)
{
    Font* font = NewCacheFont(16);
    font->SetTextureSize(4096, 8192);
    LogCapture log;
    EXPECT_FALSE(font->ResetTexture());
    EXPECT_EQ(log.Count("(max size 4096)"), 1);
    EXPECT_EQ(font->GetTextureHeight(), 4096u);
    EXPECT_TRUE(font->ResetTexture());
}

TEST_F(GlyphCache, AGlyphNoFaceHasIsPackedOncePerReset)
{
    Font* font = NewCacheFont(16);
    ASSERT_TRUE(Request(font, u"\u4e00"));
    ASSERT_EQ(font->GetCharacterRects().size(), 1u);
    EXPECT_EQ(font->GetCharacterRects()[0].advance, 0.0f);
    EXPECT_EQ(font->GetUsedRects()[0], RectT<int>(0, 0, 1, 1));
    ASSERT_TRUE(Request(font, u"\u4e00"));
    EXPECT_EQ(font->GetCharacterRects().size(), 1u);
}

TEST_F(GlyphCache, APlacedGlyphSlidesLeftToItsNeighbourButNeverOntoColumnZero)
{
    // A glyph no face has packs as an empty square of the spacing's side: squares of chosen sides
    // leave a stale free point that the last one is found at and slides from.
    const struct
    {
        std::vector<int> sides;
        RectT<int> last;
    } cases[] = {
        // Found at (3, 3); the square of side 2 at (0, 4) ends at column 2.
        {{3, 1, 3, 2, 3, 3}, RectT<int>(2, 3, 3, 3)},
        // Found at (2, 4); nothing to its left, it stops at column 1.
        {{2, 1, 4, 3}, RectT<int>(1, 4, 3, 3)},
    };
    for (const auto& c : cases)
    {
        Font* font = NewCacheFont(16);
        for (int side : c.sides)
        {
            font->SetCharacterSpacing(side);
            ASSERT_TRUE(font->PackGlyph(0x4E00, 0, 1.0f, 0));
        }
        EXPECT_EQ(font->GetUsedRects().back(), c.last);
    }
}
