// A script's population with hostile settings: the first 24 bytes are the font size, the best-fit
// minimum and maximum (16-bit signed each), the scale factor and the extents (raw floats, so
// not-a-number and infinities too), the anchor (signed), the overflow modes and the flags (rich
// text, best fit, computed extents, overflowing lines kept, alignment by glyph edges, pivot
// corner); the rest is the text as UTF-8. Twice, into the same generator, as scripts repopulate.
#include <cstring>

#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "fuzz/FontFuzzSupport.h"

using TextRenderingPrivate::Font;

namespace
{
int Int16At(const uint8_t* bytes)
{
    return int(int16_t(uint16_t(bytes[0] | (bytes[1] << 8))));
}

float FloatAt(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void CheckResults(const NativeTextGenerator& generator)
{
    // What the counts report is what the lists copy; every vertex was written by the layout.
    if (generator.IsValid() &&
        (size_t(generator.GetVertexCount()) != generator.GetVertices().size() ||
         size_t(generator.GetCharacterCount()) != generator.GetCharacters().size() ||
         size_t(generator.GetLineCount()) != generator.GetLines().size()))
        __builtin_trap();
    if (!generator.IsValid() && !generator.GetVertices().empty())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartFontFuzzingOnce();
    if (size < 24)
        return 0;
    Object* texture = nullptr;
    Font* font = MakeFixedGlyphFuzzFont(texture);
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = Int16At(bytes);
    settings.bestFitMinSize = Int16At(bytes + 2);
    settings.bestFitMaxSize = Int16At(bytes + 4);
    settings.scaleFactor = FloatAt(bytes + 6);
    settings.extents = Vector2f(FloatAt(bytes + 10), FloatAt(bytes + 14));
    settings.anchor = int(int8_t(bytes[18]));
    settings.verticalOverflow = bytes[19] % 3;
    settings.horizontalOverflow = bytes[20] % 3;
    const uint8_t flags = bytes[21];
    settings.richText = (flags & 1) != 0;
    settings.bestFit = (flags & 2) != 0;
    settings.computeExtents = (flags & 4) != 0;
    settings.keepOverflowingLines = (flags & 8) != 0;
    settings.alignByGlyphEdges = (flags & 16) != 0;
    settings.pivot = Vector2f((flags & 32) != 0 ? 1.0f : 0.5f, (flags & 64) != 0 ? 1.0f : 0.0f);
    settings.fontStyle = bytes[22] % 4;
    settings.lineSpacing = 1.0f + float(bytes[23] % 4) * 0.5f;
    settings.text = std::string_view(reinterpret_cast<const char*>(bytes + 24), size - 24);
    {
        NativeTextGenerator generator;
        generator.Populate(settings);
        CheckResults(generator);
        settings.text = settings.text.substr(0, settings.text.size() / 2);
        generator.Populate(settings);
        CheckResults(generator);
    }
    Object::DeleteObjectNow(font);
    Object::DeleteObjectNow(texture);
    return 0;
}
