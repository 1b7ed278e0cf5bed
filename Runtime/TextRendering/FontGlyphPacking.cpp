#include <algorithm>
#include <cstring>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
// Spacing and padding come with the font's data; beyond a texture's side they mean nothing, and
// negative ones would place glyphs outside their rectangles.
int PackingMargin(int stored)
{
    return std::clamp(stored, 0, int(Font::kMaxDynamicTextureSize));
}

// The glyph image stored at least as tall as it is wide: a wider one turns a quarter, so that its
// rows become the source's columns read bottom up.
void RotateGlyphImage(const UInt8* source, int width, int rows, int pitch, dynamic_array<UInt8>& out)
{
    out.resize_uninitialized(size_t(width) * size_t(rows));
    for (int r = 0; r < width; ++r)
        for (int c = 0; c < rows; ++c)
            out[size_t(r) * size_t(rows) + size_t(c)] = source[(rows - 1 - c) * pitch + (width - 1 - r)];
}

void CopyGlyphRowsTightly(const UInt8* source, int width, int rows, int pitch, dynamic_array<UInt8>& out)
{
    out.resize_uninitialized(size_t(width) * size_t(rows));
    for (int r = 0; r < rows; ++r)
        std::memcpy(out.data() + size_t(r) * size_t(width), source + r * pitch, size_t(width));
}
} // namespace

void Font::ResetPacker()
{
    m_FreePoints.clear();
    m_UsedRects.clear();
    m_NextPoint = m_FreePoints.insert(PackingPoint{0, 0}).first;
}

bool Font::IsRectFree(const RectT<int>& rect) const
{
    const int cell = int(m_CellSize);
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > cell || rect.y + rect.height > cell)
        return false;
    for (const RectT<int>& used : m_UsedRects)
        if (rect.x < used.x + used.width && rect.y < used.y + used.height && used.x < rect.x + rect.width &&
            used.y < rect.y + rect.height)
            return false;
    return true;
}

bool Font::PackGlyph(UInt16 ch, int size, float scale, int style)
{
    const UInt32 cellCount = m_CellSize == 0 ? 0 : (m_TextureWidth / m_CellSize) * (m_TextureHeight / m_CellSize);
    if (cellCount == 0 || m_TextureResetFailed)
        return false;

    RenderedGlyph glyph;
    RenderGlyph(ch, size, scale, style | int(m_DefaultStyle), glyph);
    int width = glyph.width, rows = glyph.rows;
    const UInt8* pixels = glyph.pixels;
    float advance = glyph.advance;
    if (pixels == nullptr && width * rows != 0)
    {
        width = rows = 0;
        advance = 0.0f;
    }

    dynamic_array<UInt8> stored(kMemTempAlloc);
    const bool flipped = width > rows;
    if (flipped)
    {
        if (pixels != nullptr)
        {
            RotateGlyphImage(pixels, width, rows, glyph.pitch, stored);
            pixels = stored.data();
        }
        std::swap(width, rows);
    }
    else if (pixels != nullptr && glyph.pitch != width)
    {
        CopyGlyphRowsTightly(pixels, width, rows, glyph.pitch, stored);
        pixels = stored.data();
    }

    const int padding = PackingMargin(m_CharacterPadding);
    Rectf vert = glyph.vert;
    vert.x -= float(padding);
    vert.y += float(padding);
    vert.width += float(2 * padding);
    vert.height -= float(2 * padding);
    RectT<int> rect(0, 0, width + PackingMargin(m_CharacterSpacing) + 2 * padding,
                    rows + PackingMargin(m_CharacterSpacing) + 2 * padding);

    // The first free point from where the last search left off; when none fits, the whole set once
    // more, and when that fails too, a fresh cell.
    PackingPoints::iterator taken;
    for (;;)
    {
        const PackingPoints::iterator start = m_NextPoint;
        for (taken = start; taken != m_FreePoints.end(); ++taken)
        {
            rect.x = taken->x;
            rect.y = taken->y;
            if (IsRectFree(rect))
                break;
        }
        if (taken != m_FreePoints.end())
            break;
        if (start != m_FreePoints.begin())
        {
            m_NextPoint = m_FreePoints.begin();
            continue;
        }
        if (m_CellIndex + 1 >= cellCount)
            return false;
        ++m_CellIndex;
        ResetPacker();
    }

    // Slid left, then up, against its neighbours; never onto the cell's first column or row.
    while (rect.x - 1 >= 1)
    {
        --rect.x;
        if (!IsRectFree(rect))
        {
            ++rect.x;
            break;
        }
    }
    while (rect.y - 1 >= 1)
    {
        --rect.y;
        if (!IsRectFree(rect))
        {
            ++rect.y;
            break;
        }
    }
    m_UsedRects.push_back(rect);
    m_NextPoint = m_FreePoints.erase(taken);
    m_FreePoints.insert(PackingPoint{rect.x + rect.width, rect.y});
    m_FreePoints.insert(PackingPoint{rect.x, rect.y + rect.height});

    const UInt32 cellStart = m_CellSize * m_CellIndex;
    const int x = int(cellStart % m_TextureWidth) + rect.x;
    const int y = int(m_CellSize * (cellStart / m_TextureWidth)) + rect.y;
    if (pixels != nullptr && HasGfxDevice())
        if (Texture2D* texture = dynamic_cast<Texture2D*>(m_Texture.Resolve()))
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), pixels, size_t(width) * size_t(rows), 0,
                                                  x + padding, y + padding, width, rows, kTexFormatAlpha8,
                                                  texture->GetActiveTextureColorSpace());

    const float textureWidth = float(m_TextureWidth), textureHeight = float(m_TextureHeight);
    CharacterInfo info;
    info.index = MapCharacter(ch);
    info.uv = Rectf(float(x) / textureWidth, float(y + rows + 2 * padding) / textureHeight,
                    float(width + 2 * padding) / textureWidth, -float(rows + 2 * padding) / textureHeight);
    info.vert = vert;
    info.advance = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertCharacterLookup(info);
    return true;
}
} // namespace TextRenderingPrivate
