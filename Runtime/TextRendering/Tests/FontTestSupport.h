#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaceMap.h"
#include "Runtime/TextRendering/FontSystem.h"

using TextRenderingPrivate::Font;

// The DejaVu fonts copied into the build folder at configure time (cmake/FontFixtures.cmake).
inline std::string FontFixturePath(const char* file = "")
{
    return std::string("fixtures/fonts/") + file;
}

inline std::vector<char> ReadFontFixture(const char* file)
{
    std::ifstream stream(FontFixturePath(file), std::ios::binary);
    EXPECT_TRUE(stream.good()) << FontFixturePath(file)
                               << " is missing: run the tests from the build folder (ctest does)";
    return std::vector<char>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A font file made by hand: .notdef, space and "A" (a 500 x 700 unit square) at 1000 units per EM,
// ascender 800, descender -200, line gap 90; with a name table (family and style) or without.
inline std::vector<char> TinyTrueTypeFont(bool named, bool bold)
{
    struct Bytes
    {
        std::vector<char> data;
        void U16(unsigned v) { data.push_back(char(v >> 8)), data.push_back(char(v)); }
        void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
        void Raw(const std::vector<char>& more) { data.insert(data.end(), more.begin(), more.end()); }
    };
    Bytes glyph;
    for (int v : {1, 100, 0, 600, 700, 3, 0})
        glyph.U16(unsigned(v));
    glyph.data.insert(glyph.data.end(), 4, char(1));
    for (int v : {100, 500, 0, -500, 0, 0, 700, 0})
        glyph.U16(unsigned(v));
    Bytes head, hhea, maxp, hmtx, loca, cmap, post, name;
    for (uint32_t v : {0x00010000u, 0x00010000u, 0u, 0x5F0F3CF5u})
        head.U32(v);
    for (int v : {0x000B, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, -200, 700, 800, bold ? 1 : 0, 8, 2, 0, 0})
        head.U16(unsigned(v));
    hhea.U32(0x00010000);
    for (int v : {800, -200, 90, 700, 0, 0, 600, 0, 1, 0, 0, 0, 0, 0, 0, 3})
        hhea.U16(unsigned(v));
    maxp.U32(0x00010000);
    for (int v : {3, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        maxp.U16(unsigned(v));
    for (int v : {500, 0, 250, 0, 700, 100})
        hmtx.U16(unsigned(v));
    for (size_t v : {size_t(0), size_t(0), size_t(0), glyph.data.size() / 2})
        loca.U16(unsigned(v));
    // Format 4: space to glyph 1, "A" to glyph 2.
    for (int v : {0, 1, 3, 1})
        cmap.U16(unsigned(v));
    cmap.U32(12);
    for (int v : {4, 40, 0, 6, 4, 1, 2, 0x20, 0x41, 0xFFFF, 0, 0x20, 0x41, 0xFFFF, 1 - 0x20, 2 - 0x41, 1, 0, 0, 0})
        cmap.U16(unsigned(v));
    post.U32(0x00030000);
    for (int v : {0, 0, -100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        post.U16(unsigned(v));
    if (named)
    {
        const std::string family = "Tiny", style = bold ? "Bold" : "Regular";
        const std::string texts[] = {family, style};
        for (int v : {0, 2, 30})
            name.U16(unsigned(v));
        unsigned offset = 0;
        for (int i = 0; i < 2; ++i)
        {
            for (int v : {3, 1, 0x409, i + 1, int(texts[i].size() * 2), int(offset)})
                name.U16(unsigned(v));
            offset += unsigned(texts[i].size() * 2);
        }
        for (const std::string& text : texts)
            for (char c : text)
                name.U16(unsigned(c));
    }
    std::vector<std::pair<std::string, std::vector<char>>> tables = {
        {"cmap", cmap.data}, {"glyf", glyph.data}, {"head", head.data}, {"hhea", hhea.data},
        {"hmtx", hmtx.data}, {"loca", loca.data}, {"maxp", maxp.data}, {"post", post.data}};
    if (named)
        tables.insert(tables.begin() + 7, {"name", name.data});
    Bytes file;
    file.U32(0x00010000);
    // Eight or nine tables: a search range of eight entries.
    for (unsigned v : {unsigned(tables.size()), 128u, 3u, unsigned(tables.size()) * 16 - 128})
        file.U16(v);
    uint32_t offset = 12 + 16 * uint32_t(tables.size());
    Bytes body;
    for (const auto& [tag, data] : tables)
    {
        file.data.insert(file.data.end(), tag.begin(), tag.end());
        file.U32(0);
        file.U32(offset + uint32_t(body.data.size()));
        file.U32(uint32_t(data.size()));
        body.Raw(data);
        body.data.resize((body.data.size() + 3) & ~size_t(3), 0);
    }
    file.Raw(body.data);
    return file.data;
}

// Answers every device-font question with nothing and counts the questions.
struct NoSystemFonts
{
    static inline std::vector<std::string> asked;
    static FontDescription Lookup(const char* family, bool bold, bool italic)
    {
        asked.push_back(std::string(family) + (bold ? " +bold" : "") + (italic ? " +italic" : ""));
        return FontDescription();
    }
};

// A fresh font system per test (process-wide registry included), device fonts answered by
// NoSystemFonts unless a test says otherwise; fonts made here are destroyed before it goes.
class FontSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        InitializeFontSystem();
        NoSystemFonts::asked.clear();
        SetSystemFontLookup(&NoSystemFonts::Lookup);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
        SetSystemFontLookup(nullptr);
        SetSystemFontFolder(nullptr);
        CleanupFontSystem();
    }

    Font* NewFont()
    {
        Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(font);
        return font;
    }
    // A dynamic font carrying the file; its faces open as after loading.
    Font* NewDynamicFont(const std::vector<char>& file, int fontSize = 16)
    {
        Font* font = NewFont();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(fontSize);
        font->SetFontData(file.data(), file.size());
        font->LoadFontData();
        return font;
    }
    template <class T> T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};

// A glyph as FreeType alone renders it, its rows packed tightly.
struct RawGlyph
{
    bool found = false;
    std::vector<unsigned char> pixels;
    int width = 0, rows = 0, left = 0, top = 0;
    long horiAdvance = 0;
};

// A face of its own FreeType library, for comparisons with what the engine renders.
class RawFreeTypeFace
{
public:
    explicit RawFreeTypeFace(const std::vector<char>& file) : m_File(file)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Memory_Face(m_Library, reinterpret_cast<const FT_Byte*>(m_File.data()),
                                     FT_Long(m_File.size()), 0, &m_Face),
                  0);
    }
    ~RawFreeTypeFace()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    FT_Face Face() const { return m_Face; }

    RawGlyph Render(unsigned ch, int size, FT_Int32 loadFlags, FT_Matrix matrix = {0x10000, 0, 0, 0x10000}) const
    {
        RawGlyph glyph;
        FT_Set_Transform(m_Face, &matrix, nullptr);
        FT_Set_Char_Size(m_Face, 0, size * 64, 72, 72);
        const FT_UInt index = FT_Get_Char_Index(m_Face, ch);
        if (index == 0 || FT_Load_Glyph(m_Face, index, loadFlags) != 0)
            return glyph;
        FT_GlyphSlot slot = m_Face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
            return glyph;
        glyph.found = true;
        glyph.width = int(slot->bitmap.width);
        glyph.rows = int(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.horiAdvance = slot->metrics.horiAdvance;
        for (int r = 0; r < glyph.rows; ++r)
        {
            const unsigned char* row = slot->bitmap.buffer + r * slot->bitmap.pitch;
            for (int c = 0; c < glyph.width; ++c)
                glyph.pixels.push_back(slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                           ? ((row[c >> 3] >> (7 - (c & 7))) & 1) * 255
                                           : row[c]);
        }
        return glyph;
    }

private:
    std::vector<char> m_File;
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// The engine's glyph with its rows packed tightly.
inline std::vector<unsigned char> PackedPixels(const TextRenderingPrivate::RenderedGlyph& glyph)
{
    std::vector<unsigned char> pixels;
    for (int r = 0; r < glyph.rows; ++r)
        pixels.insert(pixels.end(), glyph.pixels + r * glyph.pitch, glyph.pixels + r * glyph.pitch + glyph.width);
    return pixels;
}
