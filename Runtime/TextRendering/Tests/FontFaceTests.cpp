#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/TextRendering/SystemFontRegistry.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
using FontFaces = FontSystemTest;

FT_Face OpenFixtureFace(const char* file)
{
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(GetFreeTypeLibrary(), FontFixturePath(file).c_str(), 0, &face), 0);
    return face;
}

FontNames Names(std::initializer_list<const char*> names)
{
    FontNames result;
    for (const char* name : names)
        result.emplace_back(name);
    return result;
}

const UInt32 kMissingEverywhere = 0x4E00; // a CJK ideograph no DejaVu face has
} // namespace

TEST_F(FontFaces, EmbeddedBoldFaceAnswersForItsStyleAndThePlainOne)
{
    Font* font = NewDynamicFont(ReadFontFixture("DejaVuSans-Bold.ttf"));
    EXPECT_TRUE(font->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 1}));
    EXPECT_TRUE(font->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 0}));
    EXPECT_FALSE(font->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 2}));
    ASSERT_EQ(font->GetFontNames().size(), 1u);
    EXPECT_EQ(font->GetFontNames()[0], "DejaVu Sans");
    // Both keys hold faces of their own, bold both.
    FT_Face bold = font->GetFaces().FindFace(FontFaceKey{"DejaVu Sans", 1}, {});
    FT_Face plain = font->GetFaces().FindFace(FontFaceKey{"DejaVu Sans", 0}, {});
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(bold, plain);
    EXPECT_TRUE(plain->style_flags & FT_STYLE_FLAG_BOLD);

    // A plain embedded face is stored once; its family goes in front of the names.
    Font* regular = NewFont();
    regular->SetConvertCase(Font::kDynamicFont);
    regular->SetFontNames(Names({"My Sans"}));
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    regular->SetFontData(file.data(), file.size());
    regular->LoadFontData();
    EXPECT_EQ(regular->GetFontNames(), Names({"DejaVu Sans", "My Sans"}));
    EXPECT_TRUE(regular->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 0}));
    EXPECT_FALSE(regular->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 1}));
}

TEST_F(FontFaces, StyleSuffixesOfANameFindTheFamilysStyledFace)
{
    Font* font = NewFont();
    font->SetFontNames(Names({"DejaVu Sans Bold"}));
    FT_Face bold = font->GetFaces().Insert(FontFaceKey{"DejaVu Sans", 1}, OpenFixtureFace("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(font->GetFaces().FindFaceForCharacter(font->GetFontNames(), {}, 0, 'A'), bold);

    NoSystemFonts::asked.clear();
    Font* boldItalic = NewFont();
    FT_Face face =
        boldItalic->GetFaces().Insert(FontFaceKey{"DejaVu Sans", 3}, OpenFixtureFace("DejaVuSans-BoldOblique.ttf"));
    EXPECT_EQ(boldItalic->GetFaces().FindFaceForCharacter(Names({"DejaVu Sans Bold Italic"}), {}, 0, 'A'), face);
    EXPECT_EQ(boldItalic->GetFaces().FindFaceForCharacter(Names({"DejaVu Sans Italic"}), {}, 1, 'A'), face);
    // The device was asked for the names as given first.
    EXPECT_EQ(NoSystemFonts::asked.front(), "DejaVu Sans Bold Italic");
}

TEST_F(FontFaces, ARequestedStyleFallsBackToThePlainFace)
{
    Font* font = NewDynamicFont(ReadFontFixture("DejaVuSans.ttf"));
    FT_Face plain = font->GetFaces().FindFace(FontFaceKey{"DejaVu Sans", 0}, {});
    for (int style : {1, 2, 3})
        EXPECT_EQ(font->GetFaces().FindFaceWithCharacter("DejaVu Sans", style, {}, 'A'), plain) << style;
    EXPECT_EQ(font->GetFaces().FindFaceWithCharacter("DejaVu Sans", 3, {}, kMissingEverywhere), nullptr);
}

TEST_F(FontFaces, DamagedFontDataLeavesTheFontWithoutFacesOfItsOwn)
{
    const std::vector<char> whole = ReadFontFixture("DejaVuSans.ttf");
    struct Case
    {
        const char* what;
        std::vector<char> data;
        bool opens;
    };
    // Every table record's offset points past the end of the file.
    std::vector<char> badTables = whole;
    const size_t tableCount = size_t(UInt8(whole[4])) << 8 | UInt8(whole[5]);
    for (size_t table = 0; table < tableCount; ++table)
        for (size_t i = 0; i < 4; ++i)
            badTables[12 + table * 16 + 8 + i] = char(0x7F);
    const Case cases[] = {
        {"garbage", std::vector<char>(4096, 'x'), false},
        {"header only", std::vector<char>(whole.begin(), whole.begin() + 12), false},
        {"table directory cut", std::vector<char>(whole.begin(), whole.begin() + 100), false},
        {"tables cut", std::vector<char>(whole.begin(), whole.begin() + whole.size() / 3), false},
        {"table offsets out of the file", badTables, false},
        {"one byte", std::vector<char>(1, 0), false},
        {"without a name table", TinyTrueTypeFont(false, false), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Font* font = NewDynamicFont(c.data);
        EXPECT_EQ(log.Count("Failed to load font from memory"), c.opens ? 0 : 1);
        EXPECT_EQ(font->GetFaces().IsEmpty(), !c.opens);
        TextRenderingPrivate::RenderedGlyph glyph;
        EXPECT_EQ(font->RenderGlyph('A', 0, 1.0f, 0, glyph), c.opens);
        EXPECT_EQ(font->RenderGlyph('B', 0, 1.0f, 3, glyph), false);
    }
    // A face without a family name is known by a name of its own.
    Font* unnamed = NewDynamicFont(TinyTrueTypeFont(false, false));
    EXPECT_EQ(unnamed->GetFontNames(), Names({"Unreadeable font name."}));
}

TEST_F(FontFaces, ACharacterMissingEverywhereIsSoughtInTheDefaultNamesInOrder)
{
    Font* font = NewDynamicFont(ReadFontFixture("DejaVuSans.ttf"));
    NoSystemFonts::asked.clear();
    EXPECT_EQ(font->GetFaces().FindFaceForCharacter(font->GetFontNames(), {}, 0, kMissingEverywhere), nullptr);
    std::vector<std::string> expected = {"Arial",     "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                         "Gulim",     "Malgun Gothic",    "MS Gothic",            "Nirmala UI"};
    for (const char* const* platform = GetPlatformFallbackFonts(); *platform != nullptr; ++platform)
        expected.push_back(*platform);
    expected.push_back("LastResort");
    EXPECT_EQ(NoSystemFonts::asked, expected);

    // Every answer is remembered: the next search asks nothing.
    NoSystemFonts::asked.clear();
    TextRenderingPrivate::RenderedGlyph glyph;
    EXPECT_FALSE(font->RenderGlyph(UInt16(kMissingEverywhere), 0, 1.0f, 0, glyph));
    EXPECT_TRUE(NoSystemFonts::asked.empty());
}

TEST_F(FontFaces, TheDeviceIsAskedOncePerFamilyAndStyle)
{
    Font* first = NewFont();
    Font* second = NewFont();
    EXPECT_EQ(first->GetFaces().FindSystemFace(FontFaceKey{"No Such Family", 0}), nullptr);
    EXPECT_EQ(first->GetFaces().FindSystemFace(FontFaceKey{"No Such Family", 0}), nullptr);
    EXPECT_EQ(second->GetFaces().FindFace(FontFaceKey{"No Such Family", 0}, {}), nullptr);
    EXPECT_EQ(NoSystemFonts::asked, std::vector<std::string>{"No Such Family"});
    EXPECT_EQ(second->GetFaces().FindSystemFace(FontFaceKey{"No Such Family", 1}), nullptr);
    EXPECT_EQ(NoSystemFonts::asked.back(), "No Such Family +bold");
    EXPECT_EQ(NoSystemFonts::asked.size(), 2u);
}

TEST_F(FontFaces, FixtureFolderFontsAreFoundByFamilyAndStyle)
{
    SetSystemFontLookup(nullptr);
    ASSERT_TRUE(SetSystemFontFolder(FontFixturePath().c_str()));
    Font* font = NewFont();
    FT_Face bold = font->GetFaces().FindSystemFace(FontFaceKey{"DejaVu Sans", 1});
    ASSERT_NE(bold, nullptr);
    EXPECT_STREQ(bold->family_name, "DejaVu Sans");
    EXPECT_STREQ(bold->style_name, "Bold");
    const SystemFontEntry* entry = GetSystemFontRegistry().Find(FontFaceKey{"DejaVu Sans", 1});
    ASSERT_NE(entry, nullptr);
    const FontString file = "/" + FontString(FontFixturePath("DejaVuSans-Bold.ttf").c_str());
    ASSERT_GT(entry->path.size(), file.size());
    EXPECT_EQ(entry->path.substr(entry->path.size() - file.size()), file);
    EXPECT_EQ(entry->faceIndex, 0);
    // The scan registered the file's own family and style under the same entry.
    EXPECT_EQ(font->GetFaces().FindSystemFace(FontFaceKey{"Arial", 0}), nullptr);
    EXPECT_EQ(font->GetFaces().FindSystemFace(FontFaceKey{"Arial", 1}), nullptr);

    // Another spelling of the family shares what the family's own key holds.
    FT_Face spelled = font->GetFaces().FindSystemFace(FontFaceKey{"dejavu sans", 1});
    ASSERT_NE(spelled, nullptr);
    EXPECT_STREQ(spelled->style_name, "Bold");
    EXPECT_EQ(GetSystemFontRegistry().Find(FontFaceKey{"dejavu sans", 1})->path, entry->path);
}

TEST_F(FontFaces, FallbackFontsLendTheirOwnFacesOnly)
{
    Font* fallback = NewDynamicFont(ReadFontFixture("DejaVuSerif.ttf"));
    Font* deeper = NewDynamicFont(ReadFontFixture("DejaVuSansMono.ttf"));
    dynamic_array<PPtr<Font>> deeperFallbacks(kMemTempAlloc);
    deeperFallbacks.push_back(PPtr<Font>(deeper));
    fallback->SetFallbackFonts(deeperFallbacks);

    Font* font = NewDynamicFont(ReadFontFixture("DejaVuSans.ttf"));
    dynamic_array<PPtr<Font>> fallbacks(kMemTempAlloc);
    fallbacks.push_back(PPtr<Font>(fallback));
    font->SetFallbackFonts(fallbacks);
    FT_Face serif = fallback->GetFaces().FindFace(FontFaceKey{"DejaVu Serif", 0}, {});
    EXPECT_EQ(font->GetFaces().FindFace(FontFaceKey{"DejaVu Serif", 0}, font->GetFallbackFonts()), serif);
    EXPECT_EQ(font->GetFaces().FindFaceForCharacter(Names({"DejaVu Serif"}), font->GetFallbackFonts(), 0, 'A'), serif);
    NoSystemFonts::asked.clear();
    EXPECT_EQ(font->GetFaces().FindFace(FontFaceKey{"DejaVu Sans Mono", 0}, font->GetFallbackFonts()), nullptr);
    EXPECT_EQ(NoSystemFonts::asked, std::vector<std::string>{"DejaVu Sans Mono"});
}

TEST_F(FontFaces, MetricsComeFromTheFirstNameWithAPlainFace)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    Font* font = NewDynamicFont(file, 33);
    RawFreeTypeFace raw(file);
    FT_Set_Pixel_Sizes(raw.Face(), 33, 0);
    const float ppem = float(raw.Face()->size->metrics.y_ppem);
    EXPECT_EQ(ppem, 33.0f);
    EXPECT_EQ(font->GetAscent(), float(raw.Face()->ascender) * ppem / float(raw.Face()->units_per_EM));
    EXPECT_EQ(font->GetLineSpacing(), float(raw.Face()->height) * ppem / float(raw.Face()->units_per_EM));

    // Known metrics are kept; no face under any name computes nothing.
    Font* known = NewFont();
    known->SetAscent(5);
    known->SetFontNames(Names({"Nowhere"}));
    known->LoadFontData();
    EXPECT_EQ(known->GetAscent(), 5.0f);
    EXPECT_FALSE(known->ComputeMetrics(Names({"Nowhere", "Neither"})));
    EXPECT_TRUE(font->ComputeMetrics(Names({"Nowhere", "DejaVu Sans"})));
}
