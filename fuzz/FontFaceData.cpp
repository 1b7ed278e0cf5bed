// Hostile font-file bytes as a dynamic font's embedded data: opened into faces, measured and
// rendered. The first four bytes choose the rendering mode (0 to 4, 4 being unknown), the style,
// the size (1 to 64) and the pixel scale (1/4 to 4); the rest is the file.
#include "Runtime/TextRendering/Font.h"
#include "fuzz/FontFuzzSupport.h"

using TextRenderingPrivate::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartFontFuzzingOnce();
    if (size < 4)
        return 0;
    Font font(kMemBaseObject);
    font.SetConvertCase(Font::kDynamicFont);
    font.SetFontRenderingMode(bytes[0] % 5);
    const int style = bytes[1] % 4;
    const int fontSize = 1 + bytes[2] % 64;
    const float scale = 0.25f * float(1 + bytes[3] % 16);
    font.SetFontSize(fontSize);
    font.SetFontData(reinterpret_cast<const char*>(bytes + 4), size - 4);
    font.LoadFontData();
    TextRenderingPrivate::RenderedGlyph glyph;
    for (UInt16 ch : {UInt16(' '), UInt16('A'), UInt16('g'), UInt16(0xE9), UInt16(0x4E00)})
        if (font.RenderGlyph(ch, 0, scale, style, glyph))
        {
            // Every row of the image is readable.
            static volatile unsigned sink;
            for (int row = 0; row < glyph.rows; ++row)
                for (int column = 0; column < glyph.width; ++column)
                    sink = sink + glyph.pixels[row * glyph.pitch + column];
        }
    return 0;
}
