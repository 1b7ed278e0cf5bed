#include "Runtime/TextRendering/Font.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/TextRendering/FontFaceMap.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace TextRenderingPrivate
{
namespace
{
// The cache's order: index as unsigned, then size, then style.
bool CharacterKeyLess(const CharacterInfo& info, UInt32 index, int size, int style)
{
    if (UInt32(info.index) != index)
        return UInt32(info.index) < index;
    return info.size != size ? info.size < size : info.style < style;
}

bool IsTableCharacter(int index, int size, int style)
{
    return UInt32(index) < UInt32(Font::kCharacterTableSize) && size == 0 && style == 0;
}
} // namespace

int Font::CurrentFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void Font::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Font, NamedObject, &ProduceHelper<Font>, false);
    // The text module comes with the font class: a registration of its own in a static
    // initialiser would be dropped with its unreferenced object file.
    RegisterTextRenderingModule();
}

Font::Font(MemoryLabel label)
    : TextRendering::Font(label), m_CharacterRects(kMemFont), m_CharacterCache(kMemFont),
      m_CharacterTable(kCharacterTableSize, CharacterInfo(), kMemFont), m_FontData(label),
      m_FallbackFonts(kMemFont), m_UsedRects(kMemFont), m_Faces(NewObjectWithLabel<FontFaceMap>(kMemFont))
{
    ResetPacker();
}

Font::~Font()
{
    // The faces read the font data, so they close first.
    DeleteObjectWithLabel(m_Faces, kMemFont);
}

void Font::Reset()
{
    Super::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

int Font::MapCharacter(UInt16 ch) const
{
    int code = ch;
    // Case folding works on single bytes, as the old character tables did; a wider code unit is
    // kept whole rather than folded onto the letter of its low byte.
    if ((m_ConvertCase == 1 || m_ConvertCase == 2) && ch <= 0xFF)
    {
        if (m_ConvertCase == 2 && UInt32(ch - 'A') < 26)
            code += 32;
        else if (m_ConvertCase == 1 && UInt32(ch - 'a') < 26)
            code -= 32;
        code = SInt8(UInt8(code));
    }
    // Wraps like the unsigned index it becomes, whatever offset the data holds.
    return int(UInt32(code) - UInt32(m_AsciiStartOffset));
}

void Font::NormalizeOverrides(int& size, int& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorStringWithInstanceID("Font size and style overrides are only supported for dynamic fonts.",
                                  GetInstanceID());
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindCharacter(int index, int size, int style) const
{
    if (IsTableCharacter(index, size, style))
        return m_CharacterTable[size_t(index)].index != -1 ? &m_CharacterTable[size_t(index)] : nullptr;
    const auto found = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), 0,
                                        [&](const CharacterInfo& info, int)
                                        { return CharacterKeyLess(info, UInt32(index), size, style); });
    if (found == m_CharacterCache.end() || UInt32(found->index) != UInt32(index) || found->size != size ||
        found->style != style)
        return nullptr;
    return found;
}

CharacterInfo* Font::FindCachedCharacter(int index, int size, int style)
{
    if (IsTableCharacter(index, size, style))
        return nullptr;
    return const_cast<CharacterInfo*>(FindCharacter(index, size, style));
}

bool Font::GetCharacterRects(UInt16 ch, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    NormalizeOverrides(size, style);
    const CharacterInfo* info = FindCharacter(MapCharacter(ch), size, style);
    vert = info != nullptr ? info->vert : Rectf();
    uv = info != nullptr ? info->uv : Rectf();
    flipped = info != nullptr && info->flipped;
    return info != nullptr;
}

bool Font::IsCharacterCached(UInt16 ch, int size, int style)
{
    NormalizeOverrides(size, style);
    const int index = MapCharacter(ch);
    CharacterInfo* info = nullptr;
    if (IsTableCharacter(index, size, style) && m_CharacterTable[size_t(index)].advance != 0.0f)
        info = &m_CharacterTable[size_t(index)];
    else
        info = FindCachedCharacter(index, size, style);
    if (info == nullptr)
        return false;
    info->lastUsedFrame = CurrentFrameCount();
    return true;
}

bool Font::HasCharacter(UInt16 ch, int size, int style)
{
    return IsDynamic() ? ch >= 32 : IsCharacterCached(ch, size, style);
}

float Font::GetCharacterAdvance(UInt16 ch, int size, int style) const
{
    NormalizeOverrides(size, style);
    const CharacterInfo* info = FindCharacter(MapCharacter(ch), size, style);
    return info != nullptr ? m_Tracking * info->advance : 0.0f;
}

void Font::RebuildCharacterLookup()
{
    m_CharacterTable.clear();
    m_CharacterTable.resize_initialized(kCharacterTableSize, CharacterInfo());
    m_CharacterCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& record = m_CharacterRects[i];
        if (record.index == -1)
            record.index = int(i);
        InsertCharacterLookup(record);
    }
}

void Font::InsertCharacterLookup(const CharacterInfo& info)
{
    if (IsTableCharacter(info.index, info.size, info.style))
    {
        m_CharacterTable[size_t(info.index)] = info;
        return;
    }
    CharacterInfo* at = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), 0,
                                         [&](const CharacterInfo& cached, int)
                                         { return CharacterKeyLess(cached, UInt32(info.index), info.size, info.style); });
    // A key that is there already keeps its first record.
    if (at != m_CharacterCache.end() && UInt32(at->index) == UInt32(info.index) && at->size == info.size &&
        at->style == info.style)
        return;
    m_CharacterCache.insert(at, info);
}

void Font::SetCharacterRects(const dynamic_array<CharacterInfo>& records)
{
    m_CharacterRects = records;
    RebuildCharacterLookup();
}

void Font::SetFontData(const char* bytes, size_t size)
{
    m_Faces->Clear();
    m_FontData.assign(bytes, bytes + size);
}

Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture.Resolve())
        return texture;
    if (Material* material = m_DefaultMaterial.Resolve())
        return material->GetTexture(ShaderPropertyID::GetID("_MainTex"));
    return nullptr;
}

void Font::ConvertLegacyPixelScale()
{
    if (!(m_PixelScale < 0.0f))
        return;
    const Texture* texture = GetTexture();
    const int width = texture != nullptr ? texture->GetDataWidth() : 0;
    // A texture without width would make the scale infinite; the cells then stay one pixel.
    m_PixelScale = width > 0 ? -m_PixelScale / float(width) : 1.0f;
    for (CharacterInfo& record : m_CharacterRects)
    {
        record.vert = Rectf(0.0f, 0.0f, 1.0f / m_PixelScale, -1.0f / m_PixelScale);
        record.advance /= m_PixelScale;
    }
    m_LineSpacing /= m_PixelScale;
}

void Font::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ConvertLegacyPixelScale();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringWithInstanceID("Font does not contain font names!", GetInstanceID());
            m_FontNames.emplace_back("Arial");
        }
        LoadFontData();
        ResetTexture();
        if (mode == 0 || (mode & 1) != 0)
            NotifyTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RebuildAllTextMeshes();
}
} // namespace TextRenderingPrivate
