#include <climits>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/SerializedMap.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaceMap.h"
#include "Runtime/Textures/Texture.h"

namespace TextRenderingPrivate
{
namespace
{
// The size is stored as a float and kept as its integer part; what no int can hold saturates.
int StoredFontSize(float size)
{
    if (std::isnan(size))
        return 0;
    if (size >= 2147483648.0f)
        return INT_MAX;
    if (size <= -2147483648.0f)
        return INT_MIN;
    return int(size);
}

// A grid names character codes of one 16-bit unit, so it holds fewer than 65,536 cells.
constexpr SInt64 kMaxGridCells = 65535;
} // namespace

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (IsDynamic())
    {
        // A dynamic font's characters are whatever its texture holds at the time: none are kept.
        dynamic_array<CharacterInfo> stored(kMemTempAlloc);
        transfer.Transfer(stored, "m_CharacterRects");
        if (transfer.IsReading())
            m_CharacterRects.clear();
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", kMetaHideInEditor);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaHideInEditor);
    if (transfer.IsReading())
        m_KerningValues.Sort();
    if constexpr (kReadsStoredLayout<TransferFunction>)
        if (transfer.IsStoredVersion(1))
            m_LineSpacing += 1.0f;
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaHideInEditor);
    transfer.Align();
    if constexpr (kReadsStoredLayout<TransferFunction>)
        if (transfer.IsStoredVersionAtMost(3))
            TransferLegacyGrid(transfer);

    // Open faces read the bytes they were made from.
    if (transfer.IsReading())
        m_Faces->Clear();
    transfer.Transfer(m_FontData, "m_FontData", kMetaHideInEditor);
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaHideInEditor);
    if (transfer.IsReading())
        m_FontSize = StoredFontSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaHideInEditor);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaHideInEditor);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaHideInEditor);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaHideInEditor);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

// Fonts of the oldest layouts could be a grid of equal cells over the texture, one character per
// cell from the start offset on, with optional advances per character.
template <class TransferFunction> void Font::TransferLegacyGrid(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    SInt32 countX = 0, countY = 0;
    dynamic_array<SerializedPair<SInt32, float>> perCharacterKerning(kMemTempAlloc);
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");

    // Fonts come from bundles: a grid is read only when its cells could be characters of the data.
    const SInt64 cells = SInt64(countX) * SInt64(countY);
    const SInt64 streamBytes = SInt64(transfer.GetCursor().GetReader()->GetLength());
    if (countX < 0 || countY < 0 || cells > kMaxGridCells || cells > streamBytes)
    {
        ErrorStringWithInstanceID(FormatString("Font character grid of %d x %d cells does not fit its data.",
                                               int(countX), int(countY)),
                                  GetInstanceID());
        return;
    }
    m_PixelScale = -float(countX);
    const size_t first = m_CharacterRects.size();
    for (SInt64 i = 0; i < cells; ++i)
    {
        const int column = int(i % countX), row = int(i / countX);
        CharacterInfo& record = m_CharacterRects.emplace_back();
        record.index = int(i);
        record.uv = Rectf(float(column) / float(countX), 1.0f - float(row + 1) / float(countY), 1.0f / float(countX),
                          1.0f / float(countY));
        record.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        record.advance = 1.0f;
    }
    // Of several advances for one character the last counts.
    for (const SerializedPair<SInt32, float>& entry : perCharacterKerning)
    {
        const UInt32 cell = UInt32(entry.first) - UInt32(m_AsciiStartOffset);
        if (SInt64(cell) < cells)
            m_CharacterRects[first + cell].advance = entry.second;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

template void Font::Transfer(BinaryWriteTransfer&);
template void Font::Transfer(BinaryReadTransfer&);
template void Font::Transfer(SwappedBinaryReadTransfer&);
template void Font::Transfer(PPtrRemapTransfer&);
template void Font::Transfer(TypeTreeBuildTransfer&);
template void Font::Transfer(TypeTreeReadTransfer&);
} // namespace TextRenderingPrivate
