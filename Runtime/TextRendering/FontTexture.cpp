#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextScriptingClasses.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
// Requests made while text meshes rebuild after a flush leave telling scripts to the outermost.
int gTextureRebuildNesting = 0;

UInt32 SmallestPowerOfTwoNotBelow(SInt64 value)
{
    UInt32 power = 1;
    while (SInt64(power) < value && power < 0x80000000u)
        power <<= 1;
    return power;
}
} // namespace

bool Font::IsCharacterPacked(UInt16 ch, int size, int style)
{
    if (IsCharacterCached(ch, size, style))
        return true;
    NormalizeOverrides(size, style);
    CharacterInfo* info = const_cast<CharacterInfo*>(FindCharacter(MapCharacter(ch), size, style));
    if (info == nullptr)
        return false;
    info->lastUsedFrame = CurrentFrameCount();
    return true;
}

bool Font::RequestCharacters(const UInt16* text, int count, int size, float scale, int style,
                             const FormatChanges& formats)
{
    if (!IsDynamic())
        return true;
    if (dynamic_cast<Texture2D*>(m_Texture.Resolve()) == nullptr && !ResetTexture())
        return false;

    CollectedCharacters collected;
    bool flushed = false;
    const UInt16* characters = text;
    int length = count;
    int largest = 0;
    TextFormatStack formatStack(kMemTempAlloc);
    for (bool pass = true; pass;)
    {
        pass = false;
        formatStack.clear();
        formatStack.push_back(TextFormat{style, ColorRGBA32(0xFFFFFFFFu), size, 0});
        size_t nextFormat = 0;
        for (int c = 0;; ++c)
        {
            // The markup's own characters are never drawn.
            for (; nextFormat < formats.size() && formats[nextFormat].start <= c; ++nextFormat)
            {
                ApplyFormatChange(formatStack, formats[nextFormat]);
                c += formats[nextFormat].length;
            }
            if (c >= length)
                break;
            const UInt16 ch = characters[c];
            int glyphSize = formatStack.back().size;
            int glyphStyle = formatStack.back().style;
            if (flushed && collected.sizes[size_t(c)] != -1)
            {
                glyphSize = collected.sizes[size_t(c)];
                glyphStyle = collected.styles[size_t(c)];
            }
            if (glyphSize == m_FontSize)
                glyphSize = 0;
            glyphSize = std::min(glyphSize, int(kMaxFontSize));
            largest = std::max(largest, glyphSize);
            if (ch < 32 || IsCharacterPacked(ch, glyphSize, glyphStyle) || PackGlyph(ch, glyphSize, scale, glyphStyle))
                continue;

            // The texture is full: keep only what this frame uses, growing first when that would
            // still crowd it, and pack it all again.
            if (flushed)
            {
                GrowTexture(largest);
            }
            else
            {
                CollectCharactersUsedThisFrame(text, count, collected);
                flushed = true;
                characters = collected.text.data();
                length = int(collected.text.size());
                if (double(length) > 0.8 * double(m_CharacterRects.size()))
                    GrowTexture(largest);
            }
            if (!ResetTexture())
                return false;
            pass = true;
            break;
        }
    }

    if (flushed)
    {
        ++gTextureRebuildNesting;
        RebuildAllTextMeshes();
        --gTextureRebuildNesting;
        if (gTextureRebuildNesting == 0)
            NotifyTextureRebuilt();
    }
    return true;
}

void Font::CollectCharactersUsedThisFrame(const UInt16* text, int count, CollectedCharacters& out) const
{
    const int frame = CurrentFrameCount();
    out.text.assign(text, text + count);
    out.sizes.clear();
    out.sizes.resize_initialized(size_t(count), -1);
    out.styles.clear();
    out.styles.resize_initialized(size_t(count), -1);
    // Empty table slots are no glyphs, whatever frame they carry; a glyph is asked for again by its
    // character code.
    const auto append = [&](const CharacterInfo& info)
    {
        if (info.index == -1 || info.lastUsedFrame != frame)
            return;
        out.text.push_back(UInt16(UInt32(info.index) + UInt32(m_AsciiStartOffset)));
        out.sizes.push_back(info.size);
        out.styles.push_back(info.style);
    };
    std::for_each(m_CharacterTable.begin(), m_CharacterTable.end(), append);
    std::for_each(m_CharacterCache.begin(), m_CharacterCache.end(), append);
}

bool Font::ResetTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();
    m_TextureResetFailed = true;

    const int maxSize = std::min(GetGraphicsCaps().maxTextureSize, int(kMaxDynamicTextureSize));
    if (m_TextureWidth > UInt32(maxSize) || m_TextureHeight > UInt32(maxSize))
    {
        ErrorStringWithInstanceID(
            FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a "
                         "single texture (max size %i). Try using less text or a smaller font size.",
                         GetName(), maxSize),
            GetInstanceID());
        m_TextureWidth = m_TextureHeight = UInt32(maxSize);
        return false;
    }

    Texture2D* texture = dynamic_cast<Texture2D*>(m_Texture.Resolve());
    if (texture == nullptr)
        return false;
    if (!texture->InitTexture(int(m_TextureWidth), int(m_TextureHeight), kTexFormatAlpha8, 0, 1, -1, nullptr))
        return false;
    // The glyphs live on the device alone: no pixels stay in memory, and the engine's texture
    // reload leaves the texture to the font, which rebuilds it itself.
    texture->Apply(false, true);
    if (HasGfxDevice())
    {
        const dynamic_array<UInt8> cleared(size_t(m_TextureWidth) * m_TextureHeight, UInt8(0), kMemTempAlloc);
        GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), cleared.data(), cleared.size(), 0, 0, 0,
                                              int(m_TextureWidth), int(m_TextureHeight), kTexFormatAlpha8,
                                              texture->GetActiveTextureColorSpace());
    }

    ResetPacker();
    m_CellIndex = 0;
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, SmallestPowerOfTwoNotBelow(8 * SInt64(m_FontSize))));
    m_TextureResetFailed = false;
    return true;
}

void Font::GrowTexture(int largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    m_CellSize =
        std::min(m_TextureWidth, std::max(m_CellSize, SmallestPowerOfTwoNotBelow(4 * SInt64(largestSize))));
}

void Font::NotifyTextureRebuilt()
{
    // Without the managed font class there is nobody to tell, and no wrapper is made for nothing.
    ScriptingInvocation invocation(GetTextScriptingClasses().invokeTextureRebuilt);
    if (invocation.method.IsNull())
        return;
    ScriptingObjectPtr managed = GetOrCreateScriptingWrapper(this);
    if (managed == nullptr)
        return;
    invocation.AddObject(managed);
    invocation.logContext = GetInstanceID();
    invocation.InvokeIfValid();
}

void ResetAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::CollectObjectsOfClass(Font::kClassID, fonts, 0);
    for (Object* font : fonts)
        static_cast<Font*>(font)->ResetTexture();
    RebuildAllTextMeshes();
}
} // namespace TextRenderingPrivate
