// Hostile Font bytes through the stored-object readers, and through safe reading under the
// version-3 grid layout when the first byte says so (4 of every 5 values); whatever loads is woken
// (a dynamic font opens its embedded file), asked for characters, advances and kerning, renders a
// glyph when dynamic and is written again.
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/TextRendering/Font.h"
#include "fuzz/FontFuzzSupport.h"
#include "fuzz/StoredObjectFuzz.h"
#include "tools/serialized_file_writer/SampleFonts.h"

using TextRenderingPrivate::Font;

namespace
{
void UseFont(Font& font)
{
    font.AwakeAfterLoad(0);
    Rectf vert, uv;
    bool flipped;
    for (UInt16 ch : {UInt16(' '), UInt16('A'), UInt16('a'), UInt16(0xE9), UInt16(0x4E00)})
    {
        font.GetCharacterRects(ch, 0, 0, vert, uv, flipped);
        font.GetCharacterAdvance(ch, 600, 1);
        font.IsCharacterCached(ch, 12, 0);
        font.HasCharacter(ch, 0, 0);
    }
    font.FindKerning('A', 'V');
    if (font.IsDynamic())
    {
        TextRenderingPrivate::RenderedGlyph glyph;
        font.RenderGlyph('A', 12, 1.0f, 3, glyph);
    }
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(font, "Font");
    transfer.CompleteWriting();
}

void ReadUnderGridLayout(const uint8_t* bytes, size_t size)
{
    sample_fonts::StoredFont layout = sample_fonts::SampleGridFont("Grid");
    TypeTree tree;
    GenerateTypeTree(layout, "Font", tree, 0);
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes, bytes + size);
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    Font font(kMemBaseObject);
    transfer.TransferRoot(font, "Font");
    transfer.EndReading();
    UseFont(font);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartFontFuzzingOnce();
    if (size >= 1 && bytes[0] % 5 == 4)
        ReadUnderGridLayout(bytes + 1, size - 1);
    else
        FuzzStoredObject<Font>(bytes, size, "Font", 4, &UseFont);
    return 0;
}
