#pragma once
#include <type_traits>

#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializationTypes.h"

class TypeTreeReadTransfer;

// One glyph of a font: where it lies in the font's texture and where its quad goes relative to
// the pen on the base line. Only index, uv, vert, advance and flipped are stored.
struct CharacterInfo
{
    // Character code minus the font's start offset; -1 marks an empty slot.
    int index = -1;
    // Texture rectangle; a dynamic glyph runs downward (negative height).
    Rectf uv;
    // Quad relative to the pen, in layout units; y is the top and the height is negative.
    Rectf vert;
    float advance = 0.0f;
    // Size the glyph was rendered at (0: the font's own) and its style bits.
    int size = 0;
    int style = 0;
    int lastUsedFrame = 0;
    // The image is stored rotated in the texture.
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        UInt32 storedIndex = UInt32(index);
        transfer.Transfer(storedIndex, "index");
        index = int(storedIndex);
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        // The first layout called the advance "width" (a registered rename) and took it from the
        // quad's width.
        transfer.Transfer(advance, "advance");
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            if (!transfer.IsStoredVersion(2)) advance = vert.width;
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};
