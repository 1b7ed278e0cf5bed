#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/FontTypes.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextRenderingFont.h"

class FontFaceMap;
class Material;
class Texture;

namespace TextRenderingPrivate
{
// One glyph as the rasteriser gives it: an 8-bit image (valid until the next glyph is rendered),
// its quad relative to the pen and its advance, both in layout units.
struct RenderedGlyph
{
    const UInt8* pixels = nullptr;
    int width = 0;
    int rows = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

// The glyphs used in the current frame, appended to a text whose glyphs did not fit: the text's
// own characters carry size and style -1 (their formats decide), the appended ones their own.
struct CollectedCharacters
{
    dynamic_array<UInt16> text = dynamic_array<UInt16>(kMemTempAlloc);
    dynamic_array<int> sizes = dynamic_array<int>(kMemTempAlloc);
    dynamic_array<int> styles = dynamic_array<int>(kMemTempAlloc);
};

// The font asset. A static font carries its character table and texture as prepared offline; a
// dynamic one carries a font file and rasterises glyphs through FreeType faces on demand.
class Font : public TextRendering::Font
{
    DECLARE_OBJECT_CLASS(Font, TextRendering::Font, 128, "Font")
    DECLARE_OBJECT_SERIALIZE()

public:
    // m_ConvertCase of a dynamic font.
    enum { kDynamicFont = -2 };
    enum { kCharacterTableSize = 256, kMaxFontSize = 500 };
    // The dynamic texture never grows past this side, whatever the device takes.
    enum { kMaxDynamicTextureSize = 4096 };

    explicit Font(MemoryLabel label);
    ~Font() override;

    void Reset() override;
    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Lookups by UTF-16 code unit, requested size in pixels (0: the font's own) and style bits.
    int MapCharacter(UInt16 ch) const;
    // Zero rectangles and false when the character is not present.
    bool GetCharacterRects(UInt16 ch, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    // True when present; marks the glyph used in the current frame.
    bool IsCharacterCached(UInt16 ch, int size, int style);
    bool HasCharacter(UInt16 ch, int size, int style);
    float GetCharacterAdvance(UInt16 ch, int size, int style) const;
    // The kerning adjustment of the exact pair, or null.
    const float* FindKerning(UInt16 previous, UInt16 current) const { return m_KerningValues.Find(previous, current); }

    // The glyph texture, else the default material's "_MainTex", else none.
    Texture* GetTexture() const;

    // Opens the embedded font file into faces and computes the metrics when they are unknown.
    void LoadFontData();
    // Takes ascent and line spacing from the first of the names that has a plain face.
    bool ComputeMetrics(const FontNames& names);
    // Rasterises one glyph; false when there is no image (the quad and advance are still set when
    // a face drew nothing, as for a space).
    bool RenderGlyph(UInt16 ch, int size, float scale, int style, RenderedGlyph& glyph);

    // The dynamic glyph cache. Makes every character of the text present in the texture, each at
    // the size and style its format changes give; false when the texture cannot be made to hold
    // them. A full texture is flushed to this frame's glyphs, grown when they crowd it, and every
    // text user is told to regenerate. Static fonts have every glyph already.
    bool RequestCharacters(const UInt16* text, int count, int size, float scale, int style,
                           const FormatChanges& formats);
    // Rasterises a glyph (size already normalised) into the current packing cell, moving on to
    // the next cell when it is full; false when no cell has room left, or while the last texture
    // reset has failed.
    bool PackGlyph(UInt16 ch, int size, float scale, int style);
    // True when the rectangle lies inside the cell and overlaps no placed glyph.
    bool IsRectFree(const RectT<int>& rect) const;
    void ResetPacker();
    // Forgets every glyph and re-creates the texture cleared; false when the texture is missing,
    // not a Texture2D, refused, or larger than the device takes (logged).
    bool ResetTexture();
    // One side doubles; the cell grows to fit glyphs of the largest requested size.
    void GrowTexture(int largestSize);
    void CollectCharactersUsedThisFrame(const UInt16* text, int count, CollectedCharacters& out) const;
    // Tells scripts that the texture was rebuilt.
    void NotifyTextureRebuilt();

    UInt32 GetTextureWidth() const { return m_TextureWidth; }
    UInt32 GetTextureHeight() const { return m_TextureHeight; }
    void SetTextureSize(UInt32 width, UInt32 height) { m_TextureWidth = width, m_TextureHeight = height; }
    UInt32 GetCellSize() const { return m_CellSize; }
    UInt32 GetCellIndex() const { return m_CellIndex; }
    const dynamic_array<RectT<int>>& GetUsedRects() const { return m_UsedRects; }
    const PackingPoints& GetFreePoints() const { return m_FreePoints; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    void SetDefaultStyle(UInt32 style) { m_DefaultStyle = style; }

    // Rebuilds the 256-entry table and the sorted cache from m_CharacterRects.
    void RebuildCharacterLookup();
    void InsertCharacterLookup(const CharacterInfo& info);

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetTracking() const { return m_Tracking; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    UInt32 GetDefaultStyle() const { return m_DefaultStyle; }

    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const dynamic_array<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    // Replaces the records and rebuilds the lookup copies.
    void SetCharacterRects(const dynamic_array<CharacterInfo>& records);

    const dynamic_array<char>& GetFontData() const { return m_FontData; }
    // A new font file: the faces of the old one are closed first, as they read its bytes.
    void SetFontData(const char* bytes, size_t size);
    const FontNames& GetFontNames() const { return m_FontNames; }
    void SetFontNames(const FontNames& names) { m_FontNames = names; }
    const dynamic_array<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    void SetFallbackFonts(const dynamic_array<PPtr<Font>>& fonts) { m_FallbackFonts = fonts; }

    PPtr<Texture> GetTextureReference() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    PPtr<Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Material> material) { m_DefaultMaterial = material; }

    FontFaceMap& GetFaces() { return *m_Faces; }

private:
    // Sizes equal to the font's own become 0, larger than 500 become 500; a static font takes no
    // overrides (logged).
    void NormalizeOverrides(int& size, int& style) const;
    const CharacterInfo* FindCharacter(int index, int size, int style) const;
    // Present for a request: cached, or packed since the last reset although without advance (a
    // glyph no face draws), which the table lookup reads as absent. Stamps it used.
    bool IsCharacterPacked(UInt16 ch, int size, int style);
    static int CurrentFrameCount();
    CharacterInfo* FindCachedCharacter(int index, int size, int style);
    // Data of the old grid layouts gives its pixel scale negated, in character cells.
    void ConvertLegacyPixelScale();
    template <class TransferFunction> void TransferLegacyGrid(TransferFunction& transfer);

    float m_LineSpacing = 0.1f;
    int m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_Tracking = 1.0f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_AsciiStartOffset = 0;
    int m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    dynamic_array<CharacterInfo> m_CharacterCache;
    dynamic_array<CharacterInfo> m_CharacterTable;
    dynamic_array<char> m_FontData;
    FontNames m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;
    dynamic_array<RectT<int>> m_UsedRects;
    PackingPoints m_FreePoints;
    PackingPoints::iterator m_NextPoint;
    UInt32 m_TextureWidth = 256;
    UInt32 m_TextureHeight = 256;
    UInt32 m_CellSize = 1;
    UInt32 m_CellIndex = 0;
    // Set from a texture reset's start until it succeeds: a failed reset leaves the packer and
    // the cell size describing a texture that no longer matches the recorded size.
    bool m_TextureResetFailed = false;
    UInt32 m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    FontFaceMap* m_Faces;
};

// Drops the cached text mesh generators and rebuilds every text mesh: their glyphs moved.
void RebuildAllTextMeshes();
// Every loaded font's texture re-created empty (the device lost its contents), then the meshes.
void ResetAllFontTextures();
} // namespace TextRenderingPrivate
