// Internal calls of TovraEngine.TextGenerator and the font calls it serves. Each script generator
// owns one NativeTextGenerator in its first field; disposing frees it and clears the field, so a
// second dispose does nothing and later calls raise "GetRef" rather than reach freed memory.
#include <cstdint>
#include <string>

#include "Runtime/Materials/Material.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/TextScriptingClasses.h"

using TextRenderingPrivate::Font;

namespace
{
// The script generator's address field; null for a null object or an unknown class.
NativeTextGenerator** GeneratorSlot(ScriptingObjectPtr self)
{
    const int offset = GetTextScriptingClasses().textGeneratorPointerOffset;
    if (self == nullptr || offset < 0)
        return nullptr;
    return reinterpret_cast<NativeTextGenerator**>(reinterpret_cast<char*>(self) + offset);
}

NativeTextGenerator& GeneratorOrRaise(ScriptingObjectPtr self)
{
    NativeTextGenerator** slot = GeneratorSlot(self);
    if (slot == nullptr || *slot == nullptr)
        RaiseNullReferenceException("GetRef");
    return **slot;
}

// The null list is refused before the generator is looked at.
template <class T>
void CopyToList(ScriptingObjectPtr self, ScriptingObjectPtr list, const dynamic_array<T>& (NativeTextGenerator::*get)() const,
                ScriptingClassPtr elementClass)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const dynamic_array<T>& values = (GeneratorOrRaise(self).*get)();
    if (!SetScriptingListValues(list, elementClass, values.data(), values.size(), sizeof(T)))
        RaiseArgumentException("The results list must be a generic List.");
}
} // namespace

// internal call: TovraEngine.TextGenerator::Init
void TextGenerator_CUSTOM_Init(ScriptingObjectPtr self)
{
    NativeTextGenerator** slot = GeneratorSlot(self);
    if (slot == nullptr)
        return;
    // A second Init replaces the generator rather than leaking the first.
    DeleteObjectWithLabel(*slot, kMemFont);
    *slot = NewObjectWithLabel<NativeTextGenerator>(kMemFont);
}

// internal call: TovraEngine.TextGenerator::Dispose_cpp
void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObjectPtr self)
{
    // Finalisers call this on their own thread: the slot is found through the object's class,
    // which never changes, rather than through the cache the main thread refills.
    ScriptingFieldPtr field =
        self != nullptr ? ScriptingClassGetField(ScriptingObjectGetClass(self), "m_Ptr") : nullptr;
    NativeTextGenerator** slot =
        field != nullptr ? reinterpret_cast<NativeTextGenerator**>(reinterpret_cast<char*>(self) +
                                                                   ScriptingFieldGetOffset(field))
                         : nullptr;
    if (slot == nullptr || *slot == nullptr)
        return;
    NativeTextGenerator* generator = *slot;
    *slot = nullptr;
    DeleteObjectWithLabel(generator, kMemFont);
}

// internal call: TovraEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp
bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ScriptingStringArg str, ScriptingObjectPtr font, const ColorRGBAf* color, int fontSize, float scaleFactor, float lineSpacing, int style, bool richText, bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow, bool generateOutOfBounds, int anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool keepOverflowingLines, bool alignByGeometry)
{
    NativeTextGenerator& generator = GeneratorOrRaise(self);
    const std::string text = str.ToUTF8();
    TextGenerationSettings settings;
    settings.text = text;
    settings.font = static_cast<Font*>(ScriptingObjectGetCachedPtr(font));
    settings.color = ColorRGBA32(*color);
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.bestFit = resizeTextForBestFit;
    settings.bestFitMinSize = resizeTextMinSize;
    settings.bestFitMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.computeExtents = generateOutOfBounds;
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.keepOverflowingLines = keepOverflowingLines;
    settings.alignByGlyphEdges = alignByGeometry;
    return generator.Populate(settings);
}

// internal call: TovraEngine.TextGenerator::INTERNAL_get_rectExtents
void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* value)
{
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    *value = Rectf(0.0f, 0.0f, generator.GetExtentWidth(), generator.GetExtentHeight());
}

// internal call: TovraEngine.TextGenerator::get_vertexCount
int TextGenerator_Get_Custom_PropVertexCount(ScriptingObjectPtr self)
{
    return GeneratorOrRaise(self).GetVertexCount();
}

// internal call: TovraEngine.TextGenerator::get_characterCount
int TextGenerator_Get_Custom_PropCharacterCount(ScriptingObjectPtr self)
{
    return GeneratorOrRaise(self).GetCharacterCount();
}

// internal call: TovraEngine.TextGenerator::get_lineCount
int TextGenerator_Get_Custom_PropLineCount(ScriptingObjectPtr self)
{
    return GeneratorOrRaise(self).GetLineCount();
}

// internal call: TovraEngine.TextGenerator::GetVerticesInternal
void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    CopyToList(self, vertices, &NativeTextGenerator::GetVertices, GetTextScriptingClasses().uiVertex);
}

// internal call: TovraEngine.TextGenerator::GetCharactersInternal
void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters)
{
    CopyToList(self, characters, &NativeTextGenerator::GetCharacters, GetTextScriptingClasses().uiCharInfo);
}

// internal call: TovraEngine.TextGenerator::GetLinesInternal
void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines)
{
    CopyToList(self, lines, &NativeTextGenerator::GetLines, GetTextScriptingClasses().uiLineInfo);
}

// internal call: TovraEngine.Font::get_material
ScriptingObjectPtr Font_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    Material* material = ScriptingObjectToNativeOrRaise<Font>(self)->GetMaterial().Resolve();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

// internal call: TovraEngine.Font::HasCharacter
bool Font_CUSTOM_HasCharacter(ScriptingObjectPtr self, uint16_t c)
{
    return ScriptingObjectToNativeOrRaise<Font>(self)->HasCharacter(c, 0, 0);
}

// internal call: TovraEngine.Font::get_dynamic
bool Font_Get_Custom_PropDynamic(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Font>(self)->IsDynamic();
}

// internal call: TovraEngine.Font::get_fontSize
int Font_Get_Custom_PropFontSize(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Font>(self)->GetFontSize();
}
