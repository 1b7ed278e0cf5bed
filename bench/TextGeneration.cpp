// Text layout of a wrapped 1,000-character paragraph beside the least a layout over FreeType must
// do for the same text: the engine's TextLayout (glyphs already packed) against raw FreeType
// (character index, unhinted advance and kerning per character, greedy wrapping, four corners and
// texture coordinates per character into a preallocated array). The cold first layout, packing
// its glyphs, is printed beside rasterising the same glyphs with FreeType alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/RatioReporter.h"

using TextRenderingPrivate::Font;

namespace
{
const int kFontSize = 16;
const float kWrapWidth = 400.0f;

struct TextBench
{
    std::vector<char> file;
    std::u16string text;
    Font* font = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};
TextBench g_Bench;

FontDescription NoDeviceFonts(const char*, bool, bool)
{
    return FontDescription();
}

std::u16string Paragraph()
{
    const std::string words =
        "Tovra lays out text for the canvas, for text meshes and for the immediate GUI alike. ";
    std::u16string text;
    while (text.size() < 1000)
        for (char c : words)
            text.push_back(char16_t(c));
    text.resize(1000);
    return text;
}

Font* NewBenchFont()
{
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(kFontSize);
    font->SetFontData(g_Bench.file.data(), g_Bench.file.size());
    font->LoadFontData();
    Object* texture = Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    font->SetTexture(PPtr<Texture>(static_cast<Texture*>(texture)));
    font->ResetTexture();
    return font;
}

bool LayOut(Font* font, dynamic_array<UIVertex>& vertices)
{
    TextLayoutSettings settings;
    settings.text.BorrowFrom(reinterpret_cast<const uint16_t*>(g_Bench.text.data()), int(g_Bench.text.size()));
    settings.font = font;
    settings.extents = Vector2f(kWrapWidth, 100000.0f);
    settings.vertices = &vertices;
    TextLayout layout(settings);
    layout.Prepare();
    return layout.Run();
}

void BM_TextLayout(benchmark::State& state)
{
    dynamic_array<UIVertex> vertices(4 * (g_Bench.text.size() + 1), UIVertex(), kMemTempAlloc);
    for (auto _ : state)
    {
        bool fits = LayOut(g_Bench.font, vertices);
        benchmark::DoNotOptimize(fits);
        benchmark::ClobberMemory();
    }
}

struct RawVertex
{
    float x, y, u, v;
};

// What any layout over FreeType does per character, with glyph metrics it already has at hand.
void BM_FreeTypeLayout(benchmark::State& state)
{
    FT_Face face = g_Bench.face;
    FT_Set_Char_Size(face, 0, kFontSize * 64, 72, 72);
    const std::u16string& text = g_Bench.text;
    std::vector<RawVertex> out(4 * (text.size() + 1));
    for (auto _ : state)
    {
        float x = 0.0f, y = 0.0f, wordStartX = 0.0f;
        size_t wordStart = 0;
        FT_UInt previous = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, text[i]);
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
            if (previous != 0 && FT_HAS_KERNING(face))
            {
                FT_Vector kerning;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kerning);
                x += float(kerning.x) / 64.0f;
            }
            previous = glyph;
            const float a = float(advance) / 65536.0f;
            if (text[i] == u' ')
            {
                wordStart = i + 1;
                wordStartX = x + a;
            }
            else if (x + a > kWrapWidth && wordStart > 0)
            {
                // The word moves to the next line.
                for (size_t w = 4 * wordStart; w < 4 * i; ++w)
                    out[w].x -= wordStartX, out[w].y += 19.0f;
                x -= wordStartX;
                y += 19.0f;
                wordStartX = 0.0f;
            }
            RawVertex* quad = &out[4 * i];
            quad[0] = {x, y, 0.0f, 1.0f};
            quad[1] = {x + a, y, 1.0f, 1.0f};
            quad[2] = {x + a, y + 16.0f, 1.0f, 0.0f};
            quad[3] = {x, y + 16.0f, 0.0f, 0.0f};
            x += a;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_TextLayout);
BENCHMARK(BM_FreeTypeLayout);

// One cold layout (every glyph rasterised and packed) against FreeType rendering the text's glyphs.
void PrintColdLayout()
{
    using Clock = std::chrono::steady_clock;
    dynamic_array<UIVertex> vertices(4 * (g_Bench.text.size() + 1), UIVertex(), kMemTempAlloc);
    Font* cold = NewBenchFont();
    const Clock::time_point engineStart = Clock::now();
    LayOut(cold, vertices);
    const double engine = std::chrono::duration<double, std::micro>(Clock::now() - engineStart).count();

    const std::set<char16_t> characters(g_Bench.text.begin(), g_Bench.text.end());
    FT_Set_Char_Size(g_Bench.face, 0, kFontSize * 64, 72, 72);
    const Clock::time_point rawStart = Clock::now();
    for (char16_t c : characters)
        if (FT_Load_Glyph(g_Bench.face, FT_Get_Char_Index(g_Bench.face, c), FT_LOAD_NO_HINTING) == 0)
            FT_Render_Glyph(g_Bench.face->glyph, FT_RENDER_MODE_NORMAL);
    const double raw = std::chrono::duration<double, std::micro>(Clock::now() - rawStart).count();
    std::printf("cold first layout: %.1f us, FreeType load and render of its %zu glyphs: %.1f us, record ratio "
                "%.3f (no target; one run)\n",
                engine, characters.size(), raw, raw > 0.0 ? engine / raw : 0.0);
    Object::DeleteObjectNow(cold);
}
} // namespace

int main(int argc, char** argv)
{
    RunInitCallbacks();
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    SetSystemFontLookup(&NoDeviceFonts);

    std::ifstream stream(TOVRA_FONT_FIXTURES "/DejaVuSans.ttf", std::ios::binary);
    g_Bench.file.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (g_Bench.file.empty())
    {
        std::fprintf(stderr, "DejaVuSans.ttf is missing from %s\n", TOVRA_FONT_FIXTURES);
        return 1;
    }
    g_Bench.text = Paragraph();
    FT_Init_FreeType(&g_Bench.library);
    FT_New_Memory_Face(g_Bench.library, reinterpret_cast<const FT_Byte*>(g_Bench.file.data()),
                       FT_Long(g_Bench.file.size()), 0, &g_Bench.face);

    PrintColdLayout();
    g_Bench.font = NewBenchFont();
    dynamic_array<UIVertex> warm(4 * (g_Bench.text.size() + 1), UIVertex(), kMemTempAlloc);
    LayOut(g_Bench.font, warm);

    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_TextLayout", "BM_FreeTypeLayout", 1.5}});
    FT_Done_Face(g_Bench.face);
    FT_Done_FreeType(g_Bench.library);
    return ran ? 0 : 1;
}
