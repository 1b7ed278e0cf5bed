#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const char kOverrideError[] = "Font size and style overrides are only supported for dynamic fonts.";

CharacterInfo Record(int index, float advance, int size = 0, int style = 0)
{
    CharacterInfo record;
    record.index = index;
    record.advance = advance;
    record.size = size;
    record.style = style;
    record.uv = Rectf(advance, 0.5f, 0.25f, 0.125f);
    record.vert = Rectf(0.0f, 10.0f, advance, -10.0f);
    return record;
}

class FontLookup : public FontSystemTest
{
protected:
    Font* NewFontWith(std::initializer_list<CharacterInfo> records, int convertCase = 0, int fontSize = 16)
    {
        Font* font = NewFont();
        font->SetConvertCase(convertCase);
        font->SetFontSize(fontSize);
        dynamic_array<CharacterInfo> rects(kMemTempAlloc);
        rects.assign(records.begin(), records.end());
        font->SetCharacterRects(rects);
        return font;
    }
};
} // namespace

TEST_F(FontLookup, SizesEqualToTheFontsOwnAreSizeZeroAndLargerOnesAreCappedAt500)
{
    Font* font = NewFontWith({Record('A', 10), Record('A', 50, 500), Record('A', 20, 20), Record('A', 30, 0, 1)},
                             Font::kDynamicFont);
    struct Case
    {
        int size, style;
        float advance;
    };
    const Case cases[] = {{0, 0, 10}, {16, 0, 10}, {600, 0, 50}, {500, 0, 50}, {20, 0, 20},
                          {16, 1, 30}, {0, 1, 30}, {21, 0, 0},  {0, 2, 0}};
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " style " << c.style);
        EXPECT_EQ(font->GetCharacterAdvance('A', c.size, c.style), c.advance);
        Rectf vert, uv;
        bool flipped = true;
        EXPECT_EQ(font->GetCharacterRects('A', c.size, c.style, vert, uv, flipped), c.advance != 0);
        EXPECT_EQ(vert, c.advance != 0 ? Rectf(0, 10, c.advance, -10) : Rectf());
        EXPECT_EQ(uv.x, c.advance);
        EXPECT_FALSE(flipped);
        EXPECT_EQ(font->IsCharacterCached('A', c.size, c.style), c.advance != 0);
    }
    EXPECT_EQ(log.Total(), 0u);
}

TEST_F(FontLookup, CaseModesFoldSingleByteLettersOnly)
{
    struct Case
    {
        int convertCase;
        UInt16 ch;
        float advance;
    };
    // Records for "A" (advance 1) and "a" (advance 2), start offset 0.
    const Case cases[] = {
        {1, 'a', 1},    {1, 'A', 1},    {1, 'z', 0},   {2, 'A', 2},  {2, 'a', 2},  {0, 'a', 2},
        {0, 'A', 1},    {-2, 'a', 2},   {3, 'a', 2},
        // A code unit above 0xFF is never folded onto the letter of its low byte.
        {1, 0x0161, 0}, {1, 0x0141, 0}, {2, 0x0141, 0}, {2, 0x0161, 0},
        // Single bytes of 128 and above become negative indices: nothing.
        {1, 0xE1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.convertCase << " code " << c.ch);
        Font* font = NewFontWith({Record('A', 1), Record('a', 2)}, c.convertCase);
        EXPECT_EQ(font->GetCharacterAdvance(c.ch, 0, 0), c.advance);
    }
    Font* folded = NewFontWith({Record('A', 1)}, 1);
    EXPECT_EQ(folded->MapCharacter(0x0161), 0x0161);
    EXPECT_EQ(folded->MapCharacter('a'), 'A');
    EXPECT_EQ(folded->MapCharacter(0xE1), -31);
}

TEST_F(FontLookup, StaticFontLogsEachOverrideAndAnswersTheSizeZeroGlyph)
{
    Font* font = NewFontWith({Record('A', 7), Record('A', 9, 20)}, 0);
    LogCapture log;
    EXPECT_EQ(font->GetCharacterAdvance('A', 20, 0), 7.0f);
    Rectf vert, uv;
    bool flipped;
    EXPECT_TRUE(font->GetCharacterRects('A', 20, 0, vert, uv, flipped));
    EXPECT_EQ(vert.width, 7.0f);
    EXPECT_TRUE(font->IsCharacterCached('A', 0, 1));
    EXPECT_EQ(log.Count(kOverrideError), 3);
    // The font's own size is no override.
    EXPECT_EQ(font->GetCharacterAdvance('A', 16, 0), 7.0f);
    EXPECT_EQ(log.Count(kOverrideError), 3);
}

TEST_F(FontLookup, TableRecordsWithoutAdvanceAreNotCached)
{
    Font* font = NewFontWith({Record('A', 0), Record('B', 4), Record(300, 0)}, Font::kDynamicFont);
    EXPECT_FALSE(font->IsCharacterCached('A', 0, 0));
    EXPECT_TRUE(font->IsCharacterCached('B', 0, 0));
    // Outside the table an advance of 0 is still a glyph.
    EXPECT_TRUE(font->IsCharacterCached(300, 0, 0));
    EXPECT_FALSE(font->IsCharacterCached('C', 0, 0));
    EXPECT_FALSE(font->HasCharacter(31, 0, 0));
    EXPECT_TRUE(font->HasCharacter(32, 0, 0));
    EXPECT_TRUE(font->GetFaces().IsEmpty());
}

TEST_F(FontLookup, RebuildNumbersEmptyIndicesAndKeepsTheFirstOfEqualKeys)
{
    Font* font = NewFontWith({Record(-1, 3), Record(400, 5), Record(400, 6), Record(65, 2, 12), Record(-1, 8)},
                             Font::kDynamicFont);
    font->SetAsciiStartOffset(0);
    EXPECT_EQ(font->GetCharacterRects()[0].index, 0);
    EXPECT_EQ(font->GetCharacterRects()[4].index, 4);
    EXPECT_EQ(font->GetCharacterAdvance(0, 0, 0), 3.0f);
    EXPECT_EQ(font->GetCharacterAdvance(4, 0, 0), 8.0f);
    EXPECT_EQ(font->GetCharacterAdvance(400, 0, 0), 5.0f);
    EXPECT_EQ(font->GetCharacterAdvance(65, 12, 0), 2.0f);
    EXPECT_EQ(font->GetCharacterAdvance(65, 0, 0), 0.0f);
}

TEST_F(FontLookup, StartOffsetShiftsIndices)
{
    Font* font = NewFontWith({Record(33, 10)});
    font->SetAsciiStartOffset(32);
    EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0), 10.0f);
    // An offset no character reaches wraps like the unsigned index it makes.
    font->SetAsciiStartOffset(INT_MIN);
    EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0), 0.0f);
}

TEST_F(FontLookup, ConstructionAndResetValues)
{
    Font* font = NewFont();
    EXPECT_EQ(font->GetFontSize(), 0);
    EXPECT_EQ(font->GetPixelScale(), 0.1f);
    EXPECT_EQ(font->GetAscent(), 0.0f);
    EXPECT_EQ(font->GetFontRenderingMode(), 0);
    EXPECT_EQ(font->GetDefaultStyle(), 0u);
    EXPECT_TRUE(font->GetFaces().IsEmpty());
    font->SetLineSpacing(4);
    font->SetAsciiStartOffset(3);
    font->SetConvertCase(2);
    font->Reset();
    EXPECT_EQ(font->GetTracking(), 1.0f);
    EXPECT_EQ(font->GetLineSpacing(), 0.1f);
    EXPECT_EQ(font->GetAsciiStartOffset(), 0);
    EXPECT_EQ(font->GetConvertCase(), 0);
}

TEST_F(FontLookup, KerningPairsAreFoundExactly)
{
    Font* font = NewFont();
    KerningValues& kerning = font->GetKerningValues();
    for (const auto& [first, second, value] : {std::tuple<UInt16, UInt16, float>{'V', 'A', -2}, {'A', 'V', -1}, {'A', 'W', -3}})
    {
        KerningEntry entry;
        entry.pair = {first, second};
        entry.adjustment = value;
        kerning.push_back(entry);
    }
    kerning.Sort();
    ASSERT_NE(font->FindKerning('A', 'V'), nullptr);
    EXPECT_EQ(*font->FindKerning('A', 'V'), -1.0f);
    EXPECT_EQ(*font->FindKerning('V', 'A'), -2.0f);
    EXPECT_EQ(*font->FindKerning('A', 'W'), -3.0f);
    EXPECT_EQ(font->FindKerning('W', 'A'), nullptr);
}

class FontLegacyScale : public FontLookup
{
protected:
    Texture2D* NewTexture(int width)
    {
        auto* texture = Track(NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject));
        Object::AssignNewInstanceID(texture);
        if (width > 0)
        {
            EXPECT_TRUE(texture->InitTexture(width, 16, kTexFormatAlpha8, 0, 1, -1, nullptr));
        }
        return texture;
    }
};

TEST_F(FontLegacyScale, NegativeScaleIsResolvedAgainstTheTextureWidth)
{
    Font* font = NewFontWith({Record(0, 1), Record(1, 0.5f)}, 0);
    font->SetPixelScale(-16);
    font->SetLineSpacing(1.25f);
    font->SetTexture(NewTexture(256));
    font->AwakeAfterLoad(0);
    EXPECT_EQ(font->GetPixelScale(), 0.0625f);
    EXPECT_EQ(font->GetLineSpacing(), 20.0f);
    EXPECT_EQ(font->GetCharacterRects()[0].vert, Rectf(0, 0, 16, -16));
    EXPECT_EQ(font->GetCharacterRects()[1].vert, Rectf(0, 0, 16, -16));
    EXPECT_EQ(font->GetCharacterAdvance(0, 0, 0), 16.0f);
    EXPECT_EQ(font->GetCharacterAdvance(1, 0, 0), 8.0f);
}

TEST_F(FontLegacyScale, WithoutATextureOrItsWidthTheScaleIsOne)
{
    for (const bool withTexture : {false, true})
    {
        SCOPED_TRACE(withTexture ? "texture without width" : "no texture");
        Font* font = NewFontWith({Record(0, 2)}, 0);
        font->SetPixelScale(-16);
        font->SetLineSpacing(3);
        if (withTexture)
            font->SetTexture(NewTexture(0));
        font->AwakeAfterLoad(0);
        EXPECT_EQ(font->GetPixelScale(), 1.0f);
        EXPECT_EQ(font->GetLineSpacing(), 3.0f);
        EXPECT_EQ(font->GetCharacterRects()[0].vert, Rectf(0, 0, 1, -1));
        EXPECT_EQ(font->GetCharacterAdvance(0, 0, 0), 2.0f);
    }
}

TEST_F(FontLookup, DynamicFontWithoutNamesIsNamedArial)
{
    Font* font = NewFont();
    font->SetConvertCase(Font::kDynamicFont);
    LogCapture log;
    font->AwakeAfterLoad(0);
    EXPECT_EQ(log.Count("Font does not contain font names!"), 1);
    ASSERT_EQ(font->GetFontNames().size(), 1u);
    EXPECT_EQ(font->GetFontNames()[0], "Arial");
}
