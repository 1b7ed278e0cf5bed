#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "tools/serialized_file_writer/SampleFonts.h"

namespace
{
// Values laid out as the binary transfers store them, in either byte order.
class StoredBytes
{
public:
    explicit StoredBytes(bool bigEndian) : m_BigEndian(bigEndian) {}
    template <class T> StoredBytes& Put(T value)
    {
        UInt8 raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(raw[m_BigEndian ? sizeof(T) - 1 - i : i]);
        return *this;
    }
    StoredBytes& String(const std::string& text)
    {
        Put(SInt32(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return Align();
    }
    StoredBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    StoredBytes& Rect(const Rectf& r) { return Put(r.x).Put(r.y).Put(r.width).Put(r.height); }
    const std::vector<UInt8>& Bytes() const { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<UInt8> m_Bytes;
};

// The static font of these tests as bytes set out field by field.
std::vector<UInt8> HandWrittenStaticFont(bool bigEndian)
{
    StoredBytes b(bigEndian);
    b.String("Hand");
    b.Put(SInt32(32)).Put(1.5f).Put(20.0f).Put(SInt32(1)).Put(SInt32(2)).Put(SInt32(0));
    b.Put(SInt32(0)).Put(SInt64(0)); // m_DefaultMaterial
    b.Put(SInt32(1)).Put(UInt32(33)).Rect(Rectf(0.25f, 0.5f, 0.125f, 0.25f)).Rect(Rectf(0, 12, 9, -12));
    b.Put(10.0f).Put(UInt8(1)).Align();
    b.Put(SInt32(0)).Put(SInt64(0)); // m_Texture
    b.Put(SInt32(1)).Put(UInt16('A')).Put(UInt16('V')).Put(-1.5f);
    b.Put(0.1f).Align();
    b.Put(SInt32(0)).Align(); // m_FontData
    b.Put(17.0f).Put(13.0f).Put(UInt32(2));
    b.Put(SInt32(1)).String("Hand");
    b.Put(SInt32(0)).Align(); // m_FallbackFonts
    b.Put(SInt32(1));
    return b.Bytes();
}

template <class Transfer> std::vector<UInt8> WriteFont(Font& font, Transfer transfer)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(font, "Font");
    transfer.CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

template <class Transfer> bool ReadFontBinary(Font& font, const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, data.size());
    transfer.TransferRoot(font, "Font");
    return transfer.EndReading() == data.size();
}

bool ReadFontWithTree(Font& font, const TypeTree& tree, const std::vector<UInt8>& bytes, UInt32 flags = 0)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    transfer.TransferRoot(font, "Font");
    return transfer.EndReading() == data.size();
}

class FontStoredForm : public FontSystemTest
{
protected:
    Font* HandFont()
    {
        Font* font = NewFont();
        EXPECT_TRUE(ReadFontBinary<BinaryReadTransfer>(*font, HandWrittenStaticFont(false)));
        return font;
    }

    void ExpectHandFont(Font& font)
    {
        EXPECT_STREQ(font.GetName(), "Hand");
        EXPECT_EQ(font.GetAsciiStartOffset(), 32);
        EXPECT_EQ(font.GetTracking(), 1.5f);
        EXPECT_EQ(font.GetLineSpacing(), 20.0f);
        EXPECT_EQ(font.GetConvertCase(), 0);
        ASSERT_EQ(font.GetCharacterRects().size(), 1u);
        const CharacterInfo& record = font.GetCharacterRects()[0];
        EXPECT_EQ(record.index, 33);
        EXPECT_EQ(record.uv, Rectf(0.25f, 0.5f, 0.125f, 0.25f));
        EXPECT_EQ(record.vert, Rectf(0, 12, 9, -12));
        EXPECT_EQ(record.advance, 10.0f);
        EXPECT_TRUE(record.flipped);
        ASSERT_NE(font.FindKerning('A', 'V'), nullptr);
        EXPECT_EQ(*font.FindKerning('A', 'V'), -1.5f);
        EXPECT_EQ(font.GetPixelScale(), 0.1f);
        EXPECT_TRUE(font.GetFontData().empty());
        EXPECT_EQ(font.GetFontSize(), 17);
        EXPECT_EQ(font.GetAscent(), 13.0f);
        EXPECT_EQ(font.GetDefaultStyle(), 2u);
        ASSERT_EQ(font.GetFontNames().size(), 1u);
        EXPECT_EQ(font.GetFontNames()[0], "Hand");
        EXPECT_TRUE(font.GetFallbackFonts().empty());
        EXPECT_EQ(font.GetFontRenderingMode(), 1);
        // The tracking multiplies the stored advance.
        font.AwakeAfterLoad(0);
        EXPECT_EQ(font.GetCharacterAdvance('A', 0, 0), 15.0f);
    }
};
} // namespace

TEST_F(FontStoredForm, StaticFontWritesTheBytesSetOutByHandAndReadsBackInEveryKind)
{
    Font* font = HandFont();
    ExpectHandFont(*font);
    EXPECT_EQ(WriteFont(*font, BinaryWriteTransfer(0)), HandWrittenStaticFont(false));

    TypeTree tree;
    GenerateTypeTree(*font, "Font", tree, 0);
    struct Case
    {
        const char* kind;
        std::function<bool(Font&)> read;
    };
    const Case cases[] = {
        {"binary", [](Font& f) { return ReadFontBinary<BinaryReadTransfer>(f, HandWrittenStaticFont(false)); }},
        {"swapped binary",
         [](Font& f) { return ReadFontBinary<SwappedBinaryReadTransfer>(f, HandWrittenStaticFont(true)); }},
        {"type tree", [&](Font& f) { return ReadFontWithTree(f, tree, HandWrittenStaticFont(false)); }},
        {"swapped type tree",
         [&](Font& f) { return ReadFontWithTree(f, tree, HandWrittenStaticFont(true), kTransferSwapBytes); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Font* read = NewFont();
        EXPECT_TRUE(c.read(*read));
        ExpectHandFont(*read);
    }
}

TEST_F(FontStoredForm, TypeTreeDescribesTheVersionFourLayout)
{
    TypeTree tree;
    GenerateTypeTree(*NewFont(), "Font", tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.GetType(), "Font");
    EXPECT_EQ(root.GetNode().m_Version, 4);
    struct Field
    {
        const char* name;
        const char* type;
        UInt32 metaFlags;
    };
    const Field fields[] = {
        {"m_Name", "string", 1 | kMetaAlignAfter},
        {"m_AsciiStartOffset", "int", 0},
        {"m_Tracking", "float", 0},
        {"m_LineSpacing", "float", 0},
        {"m_CharacterSpacing", "int", 0},
        {"m_CharacterPadding", "int", 0},
        {"m_ConvertCase", "int", 0},
        {"m_DefaultMaterial", "PPtr<Material>", 0},
        {"m_CharacterRects", "vector", 0},
        {"m_Texture", "PPtr<Texture>", 1},
        {"m_KerningValues", "map", 1},
        {"m_PixelScale", "float", 1 | kMetaAlignAfter},
        {"m_FontData", "vector", 1 | kMetaAlignAfter},
        {"m_FontSize", "float", 1},
        {"m_Ascent", "float", 1},
        {"m_DefaultStyle", "unsigned int", 1},
        {"m_FontNames", "vector", 1},
        {"m_FallbackFonts", "vector", 1 | kMetaAlignAfter},
        {"m_FontRenderingMode", "int", 0},
    };
    TypeTreeIterator field = root.FirstChild();
    for (const Field& expected : fields)
    {
        SCOPED_TRACE(expected.name);
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.GetName(), expected.name);
        EXPECT_STREQ(field.GetType(), expected.type);
        EXPECT_EQ(field.GetNode().m_MetaFlag & (1 | kMetaAlignAfter), expected.metaFlags);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsNull());

    const TypeTreeIterator record = root.FindByPath("m_CharacterRects.Array.data");
    ASSERT_FALSE(record.IsNull());
    EXPECT_STREQ(record.GetType(), "CharacterInfo");
    EXPECT_EQ(record.GetNode().m_Version, 2);
    EXPECT_EQ(root.FindByPath("m_CharacterRects.Array.data.uv").GetNode().m_Version, 2);
    EXPECT_STREQ(root.FindByPath("m_CharacterRects.Array.data.index").GetType(), "unsigned int");
    EXPECT_STREQ(root.FindByPath("m_KerningValues.Array.data").GetType(), "pair");
    EXPECT_STREQ(root.FindByPath("m_KerningValues.Array.data.first").GetType(), "pair");
    EXPECT_STREQ(root.FindByPath("m_KerningValues.Array.data.first.second").GetType(), "UInt16");
    EXPECT_STREQ(root.FindByPath("m_FontData.Array.data").GetType(), "char");
    EXPECT_STREQ(root.FindByPath("m_FallbackFonts.Array.data").GetType(), "PPtr<Font>");
}

TEST_F(FontStoredForm, ReferencesAreRemappedMaterialTextureThenFallbacks)
{
    struct Remap : GenerateIDFunctor
    {
        std::vector<SInt32> seen;
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
        {
            seen.push_back(instanceID);
            return instanceID + 100;
        }
    };
    Font* font = HandFont();
    font->SetMaterial(PPtr<Material>(5));
    font->SetTexture(PPtr<Texture>(6));
    dynamic_array<PPtr<Font>> fallbacks(kMemTempAlloc);
    fallbacks.push_back(PPtr<Font>(7));
    fallbacks.push_back(PPtr<Font>(8));
    font->SetFallbackFonts(fallbacks);
    Remap remap;
    PPtrRemapTransfer transfer(0, remap, true);
    transfer.TransferRoot(*font, "Font");
    EXPECT_EQ(remap.seen, (std::vector<SInt32>{5, 6, 7, 8}));
    EXPECT_EQ(font->GetMaterial().GetInstanceID(), 105);
    EXPECT_EQ(font->GetTextureReference().GetInstanceID(), 106);
    EXPECT_EQ(font->GetFallbackFonts()[1].GetInstanceID(), 108);
}

TEST_F(FontStoredForm, FontSizeIsStoredAsAFloatAndTruncated)
{
    // Where m_FontSize lies in the hand-written font.
    const size_t at = HandWrittenStaticFont(false).size() - 32;
    Font* font = HandFont();
    std::vector<UInt8> bytes = WriteFont(*font, BinaryWriteTransfer(0));
    float stored;
    std::memcpy(&stored, &bytes[at], 4);
    EXPECT_EQ(stored, 17.0f);
    struct Case
    {
        float stored;
        int size;
    };
    const Case cases[] = {{16.9f, 16},
                          {-3.5f, -3},
                          {0.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e20f, std::numeric_limits<int>::max()},
                          {-1e20f, std::numeric_limits<int>::min()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        std::memcpy(&bytes[at], &c.stored, 4);
        Font* read = NewFont();
        EXPECT_TRUE(ReadFontBinary<BinaryReadTransfer>(*read, bytes));
        EXPECT_EQ(read->GetFontSize(), c.size);
    }
}

TEST_F(FontStoredForm, DynamicFontKeepsNoCharacterRecords)
{
    Font* font = HandFont();
    font->SetConvertCase(Font::kDynamicFont);
    const std::vector<UInt8> written = WriteFont(*font, BinaryWriteTransfer(0));
    // The record's 44 bytes are gone, its count is 0.
    EXPECT_EQ(written.size(), HandWrittenStaticFont(false).size() - 44);

    // Stored records of a dynamic font are read over and dropped.
    std::vector<UInt8> stored = HandWrittenStaticFont(false);
    const SInt32 dynamic = Font::kDynamicFont;
    std::memcpy(&stored[8 + 20], &dynamic, 4);
    Font* read = HandFont();
    EXPECT_TRUE(ReadFontBinary<BinaryReadTransfer>(*read, stored));
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->GetCharacterRects().empty());
    EXPECT_EQ(read->GetFontRenderingMode(), 1);
}

TEST_F(FontStoredForm, VersionOneLineSpacingGainsOne)
{
    Font* layout = NewFont();
    TypeTree tree;
    GenerateTypeTree(*layout, "Font", tree, 0);
    tree.GetNode(0).m_Version = 1;
    std::vector<UInt8> bytes = HandWrittenStaticFont(false);
    const float spacing = 0.2f;
    std::memcpy(&bytes[8 + 8], &spacing, 4);
    Font* font = NewFont();
    EXPECT_TRUE(ReadFontWithTree(*font, tree, bytes));
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 1.2f);
    EXPECT_EQ(font->GetCharacterRects().size(), 1u);
}

TEST_F(FontStoredForm, CharacterInfoOfTheFirstLayoutTakesItsAdvanceFromTheQuad)
{
    // The first layout called the advance "width"; the font system registers the rename.
    EXPECT_TRUE(GetFieldRenameRegistry().IsFormerName("CharacterInfo", "advance", "width"));
    Font* font = HandFont();
    TypeTree tree;
    GenerateTypeTree(*font, "Font", tree, 0);
    const TypeTreeIterator record = tree.Root().FindByPath("m_CharacterRects.Array.data");
    tree.GetNode(record.GetIndex()).m_Version = 1;
    Font* read = NewFont();
    EXPECT_TRUE(ReadFontWithTree(*read, tree, HandWrittenStaticFont(false)));
    ASSERT_EQ(read->GetCharacterRects().size(), 1u);
    EXPECT_EQ(read->GetCharacterRects()[0].advance, 9.0f);
}

namespace
{
Font* ReadFromToolsFile(Font& font, sample_fonts::StoredFont& stored, bool typeTrees = true)
{
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(typeTrees);
    sample_fonts::AddSampleFont(writer, 3, stored);
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), 0);
    EXPECT_TRUE(file->ReadObject(3, 0, false, nullptr, nullptr, font));
    return &font;
}
} // namespace

TEST_F(FontStoredForm, VersionThreeGridBecomesCharacterRecords)
{
    sample_fonts::StoredFont stored = sample_fonts::SampleGridFont("Grid");
    Font* font = ReadFromToolsFile(*NewFont(), stored);
    const dynamic_array<CharacterInfo>& records = font->GetCharacterRects();
    ASSERT_EQ(records.size(), 128u);
    EXPECT_EQ(font->GetPixelScale(), -16.0f);
    const CharacterInfo& r17 = records[17];
    EXPECT_EQ(r17.index, 17);
    EXPECT_EQ(r17.uv, Rectf(1.0f / 16, 0.75f, 1.0f / 16, 1.0f / 8));
    EXPECT_EQ(r17.vert, Rectf(0, 0, 1, -1));
    EXPECT_FALSE(r17.flipped);
    EXPECT_EQ(records[127].uv, Rectf(15.0f / 16, 0.0f, 1.0f / 16, 1.0f / 8));
    // Per-character advances by code minus the start offset; the last of "!" counts.
    EXPECT_EQ(records[0].advance, 1.0f);
    EXPECT_EQ(records[1].advance, 0.75f);
    EXPECT_EQ(records[33].advance, 0.25f);
}

TEST_F(FontStoredForm, GridsThatCannotBeCharactersOfTheirDataFailTheRead)
{
    struct Case
    {
        SInt32 countX, countY;
        bool read;
    };
    const Case cases[] = {{256, 255, true}, {256, 256, false}, {65536, 65536, false}, {-16, -8, false},
                          {-1, 8, false},   {0, 0, true},      {20000, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.countX << " x " << c.countY);
        sample_fonts::StoredFont stored = sample_fonts::SampleGridFont("Grid");
        stored.fontCountX = c.countX;
        stored.fontCountY = c.countY;
        // Spare bytes for the largest accepted grid: it may not name more cells than the data holds.
        if (c.countX == 256)
            stored.fontData.assign(65536, 'x');
        LogCapture log;
        Font* font = ReadFromToolsFile(*NewFont(), stored);
        EXPECT_EQ(font->GetCharacterRects().size(), c.read ? size_t(c.countX) * size_t(c.countY) : 0u);
        EXPECT_EQ(log.Count("does not fit its data"), c.read ? 0 : 1);
        // What follows the grid still reads.
        EXPECT_EQ(font->GetFontSize(), 16);
    }
}

TEST_F(FontStoredForm, DamagedBytesNeverCrashAndKeepFieldsInRange)
{
    const std::vector<UInt8> whole = HandWrittenStaticFont(false);
    LogCapture log;
    for (size_t length = 0; length < whole.size(); ++length)
    {
        std::vector<UInt8> cut(whole.begin(), whole.begin() + length);
        Font* font = NewFont();
        ReadFontBinary<BinaryReadTransfer>(*font, cut);
        font->AwakeAfterLoad(0);
        Rectf vert, uv;
        bool flipped;
        font->GetCharacterRects('A', 0, 0, vert, uv, flipped);
    }
    // Counts far beyond the data: the record array and the font names.
    for (const size_t countAt : {size_t(44), whole.size() - 20})
    {
        std::vector<UInt8> huge = whole;
        const SInt32 count = 0x7FFFFFF0;
        std::memcpy(&huge[countAt], &count, 4);
        Font* font = NewFont();
        EXPECT_FALSE(ReadFontBinary<BinaryReadTransfer>(*font, huge));
        EXPECT_LE(font->GetCharacterRects().size(), 1u);
    }
    EXPECT_GT(log.Count("corrupted"), 0);
}

TEST_F(FontStoredForm, ToolsWrittenStaticFontReadsBack)
{
    for (const bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "type trees" : "no type trees");
        sample_fonts::StoredFont stored = sample_fonts::SampleStaticFont("Tools Font");
        Font* font = ReadFromToolsFile(*NewFont(), stored, typeTrees);
        font->AwakeAfterLoad(0);
        EXPECT_STREQ(font->GetName(), "Tools Font");
        EXPECT_EQ(font->GetCharacterAdvance('B', 0, 0), 11.0f);
        EXPECT_EQ(font->GetCharacterAdvance('D', 0, 0), 0.0f);
        EXPECT_EQ(*font->FindKerning('A', 'V'), -1.5f);
        EXPECT_EQ(font->GetLineSpacing(), 18.0f);
        EXPECT_EQ(font->GetFontSize(), 16);
    }
}

TEST_F(FontStoredForm, ToolsWrittenDynamicFontFindsItsEmbeddedFaceAndRendersAsFreeTypeDoes)
{
    const std::vector<char> file = ReadFontFixture("DejaVuSans.ttf");
    sample_fonts::StoredFont stored = sample_fonts::SampleDynamicFont("Sample Sans", file);
    Font* font = ReadFromToolsFile(*NewFont(), stored);
    LogCapture log;
    font->AwakeAfterLoad(0);
    EXPECT_EQ(log.Total(), 0u);
    ASSERT_EQ(font->GetFontNames().size(), 2u);
    EXPECT_EQ(font->GetFontNames()[0], "DejaVu Sans");
    EXPECT_TRUE(font->GetFaces().HasKey(FontFaceKey{"DejaVu Sans", 0}));
    EXPECT_TRUE(font->GetCharacterRects().empty());

    RawFreeTypeFace raw(file);
    for (const char ch : std::string("Tovra"))
    {
        SCOPED_TRACE(ch);
        TextRenderingPrivate::RenderedGlyph glyph;
        ASSERT_TRUE(font->RenderGlyph(UInt16(ch), 0, 1.0f, 0, glyph));
        const RawGlyph expected = raw.Render(UInt32(ch), 16, FT_LOAD_NO_HINTING);
        EXPECT_EQ(PackedPixels(glyph), expected.pixels);
        EXPECT_EQ(glyph.vert, Rectf(expected.left, expected.top, expected.width, -expected.rows));
        EXPECT_EQ(glyph.advance, std::floor(expected.horiAdvance / 64.0f + 0.5f));
    }
    // The metrics come from the embedded face at the font's size.
    FT_Set_Pixel_Sizes(raw.Face(), 16, 0);
    EXPECT_EQ(font->GetAscent(),
              float(raw.Face()->ascender) * float(raw.Face()->size->metrics.y_ppem) / float(raw.Face()->units_per_EM));
}

TEST_F(FontStoredForm, ReadingNewFontDataClosesTheFacesOfTheOld)
{
    sample_fonts::StoredFont stored = sample_fonts::SampleDynamicFont("Sample", ReadFontFixture("DejaVuSans.ttf"));
    Font* font = ReadFromToolsFile(*NewFont(), stored);
    font->AwakeAfterLoad(0);
    ASSERT_FALSE(font->GetFaces().IsEmpty());
    stored = sample_fonts::SampleDynamicFont("Sample", ReadFontFixture("DejaVuSerif.ttf"));
    ReadFromToolsFile(*font, stored);
    EXPECT_TRUE(font->GetFaces().IsEmpty());
    font->AwakeAfterLoad(0);
    EXPECT_TRUE(font->GetFaces().HasKey(FontFaceKey{"DejaVu Serif", 0}));
    TextRenderingPrivate::RenderedGlyph glyph;
    EXPECT_TRUE(font->RenderGlyph('g', 0, 1.0f, 0, glyph));
}
