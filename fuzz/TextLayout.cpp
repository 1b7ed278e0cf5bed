// Hostile rich text through the layout, wrapping on. The first six bytes choose the alignment,
// the wrap width (1 to 256), the height (0 to 1020), the tab size, the style and the flags
// (pixel snapping, overflowing lines kept, alignment by glyph edges); the rest is the text as
// little-endian UTF-16 units. The font is dynamic with fixed glyphs for printable ASCII at its
// own size; other sizes and styles are packed from no face at all.
#include <vector>

#include "Runtime/TextRendering/TextLayout.h"
#include "fuzz/FontFuzzSupport.h"

using TextRenderingPrivate::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartFontFuzzingOnce();
    if (size < 6)
        return 0;
    Object* texture = nullptr;
    Font* font = MakeFixedGlyphFuzzFont(texture);

    std::vector<uint16_t> units;
    for (size_t i = 6; i + 1 < size; i += 2)
        units.push_back(uint16_t(bytes[i] | (bytes[i + 1] << 8)));
    TextLayoutSettings settings;
    // An exactly sized copy, so that reading past the text trips the address sanitizer.
    settings.text.CopyFrom(units.data(), int(units.size()));
    settings.font = font;
    settings.alignment = bytes[0] % 4;
    settings.extents = Vector2f(float(1 + bytes[1]), 4.0f * float(bytes[2]));
    settings.tabSize = bytes[3] % 8;
    settings.fontStyle = bytes[4] % 4;
    settings.richText = true;
    settings.pixelCorrect = (bytes[5] & 1) != 0;
    settings.keepOverflowingLines = (bytes[5] & 2) != 0;
    settings.alignByGlyphEdges = (bytes[5] & 4) != 0;
    settings.scaleFactor = float(1 + ((bytes[5] >> 3) & 3));
    dynamic_array<UIVertex> vertices(4 * (units.size() + 1), UIVertex(), kMemTempAlloc);
    settings.vertices = &vertices;
    {
        TextLayout layout(settings);
        layout.Prepare();
        layout.Run();
        layout.GetTextRect();
        // Every triangle names a vertex the layout wrote.
        for (int material = 0; material < layout.GetMaterialCount(); ++material)
            for (UInt16 index : layout.GetTriangles(material))
                if (int(index) >= layout.GetVertexCount())
                    __builtin_trap();
    }
    Object::DeleteObjectNow(font);
    Object::DeleteObjectNow(texture);
    return 0;
}
