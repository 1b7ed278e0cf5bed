#include "Managed/TovraEngine/TextGenerator.h"

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine
{
namespace
{
bool Approximately(const Vector2& a, const Vector2& b)
{
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}

template <class T> qorvax::List<T>* NewList(int32_t capacity)
{
    auto* list = qorvax::New<qorvax::List<T>>();
    list->ctorWithCapacity(capacity);
    return list;
}
} // namespace

bool TextLayoutSettings::Equals(TextLayoutSettings other) const
{
    if (!Mathf::Approximately(color.r, other.color.r) || !Mathf::Approximately(color.g, other.color.g) ||
        !Mathf::Approximately(color.b, other.color.b) || !Mathf::Approximately(color.a, other.color.a))
        return false;
    if (fontSize != other.fontSize || !Mathf::Approximately(scaleFactor, other.scaleFactor))
        return false;
    if (bestFitMinSize != other.bestFitMinSize || bestFitMaxSize != other.bestFitMaxSize)
        return false;
    if (!Mathf::Approximately(lineSpacing, other.lineSpacing) || fontStyle != other.fontStyle)
        return false;
    if (richText != other.richText || anchor != other.anchor || alignByGlyphGeometry != other.alignByGlyphGeometry)
        return false;
    if (bestFit != other.bestFit || computeExtents != other.computeExtents)
        return false;
    if (horizontalOverflowMode != other.horizontalOverflowMode || verticalOverflowMode != other.verticalOverflowMode)
        return false;
    if (!Approximately(extents, other.extents) || !Approximately(pivot, other.pivot))
        return false;
    return Object::CompareObjects(font, other.font);
}

void TextGenerator::ctorWithCapacity(int32_t initialCapacity)
{
    verts = NewList<UIVertex>((initialCapacity + 1) * 4);
    characters = NewList<UICharInfo>(initialCapacity + 1);
    lines = NewList<UILineInfo>(20);
    static qorvax::InternalCall<void(TextGenerator*)> s_Call("TovraEngine.TextGenerator::Init()");
    s_Call(this);
}

void TextGenerator::Dispose()
{
    static qorvax::InternalCall<void(TextGenerator*)> s_Call("TovraEngine.TextGenerator::Dispose_cpp()");
    s_Call(this);
}

void TextGenerator::Finalize()
{
    static_cast<qorvax::IDisposable*>(this)->Dispose();
}

TextLayoutSettings TextGenerator::SanitizedSettings(TextLayoutSettings settings)
{
    // A destroyed font counts as none, as engine objects compare.
    if (TovraEngine::Object::op_Inequality(settings.font, nullptr) && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(qorvax::StringNew("Font size and style overrides need a dynamic font."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        Debug::LogWarning(qorvax::StringNew("Best fit needs a dynamic font."));
        settings.bestFit = false;
    }
    return settings;
}

bool TextGenerator::Populate(qorvax::String* str, TextLayoutSettings settings)
{
    if (hasPopulated && qorvax::StringEquals(str, previousText) && settings.Equals(previousSettings))
        return previousResult;
    previousText = str;
    hasPopulated = true;
    vertsFresh = charactersFresh = linesFresh = false;
    previousSettings = settings;
    const TextLayoutSettings v = SanitizedSettings(settings);
    Color color = v.color;
    static qorvax::InternalCall<bool(TextGenerator*, qorvax::String*, Font*, Color*, int32_t, float, float, FontStyle,
                                     bool, bool, int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float,
                                     float, float, bool, bool)>
        s_Call("TovraEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(TovraEngine.TextGenerator,"
               "System.String,TovraEngine.Font,TovraEngine.Color&,System.Int32,System.Single,System.Single,"
               "TovraEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"
               "System.Int32,System.Boolean,TovraEngine.TextAnchor,System.Single,System.Single,System.Single,"
               "System.Single,System.Boolean,System.Boolean)");
    previousResult = s_Call(this, str, v.font, &color, v.fontSize, v.scaleFactor, v.lineSpacing, v.fontStyle,
                            v.richText, v.bestFit, v.bestFitMinSize, v.bestFitMaxSize, v.verticalOverflowMode,
                            v.horizontalOverflowMode, v.computeExtents, v.anchor, v.extents.x, v.extents.y,
                            v.pivot.x, v.pivot.y, v.emitOutOfBounds, v.alignByGlyphGeometry);
    return previousResult;
}

float TextGenerator::GetPreferredWidth(qorvax::String* str, TextLayoutSettings settings)
{
    settings.horizontalOverflowMode = 1;
    settings.verticalOverflowMode = 1;
    settings.computeExtents = true;
    Populate(str, settings);
    return get_rectExtents().get_width();
}

float TextGenerator::GetPreferredHeight(qorvax::String* str, TextLayoutSettings settings)
{
    settings.verticalOverflowMode = 1;
    settings.computeExtents = true;
    Populate(str, settings);
    return get_rectExtents().get_height();
}

Rect TextGenerator::get_rectExtents()
{
    static qorvax::InternalCall<void(TextGenerator*, Rect*)> s_Call(
        "TovraEngine.TextGenerator::INTERNAL_get_rectExtents(TovraEngine.Rect&)");
    Rect rect{};
    s_Call(this, &rect);
    return rect;
}

int32_t TextGenerator::get_vertexCount()
{
    static qorvax::InternalCall<int32_t(TextGenerator*)> s_Call("TovraEngine.TextGenerator::get_vertexCount()");
    return s_Call(this);
}

int32_t TextGenerator::get_characterCount()
{
    static qorvax::InternalCall<int32_t(TextGenerator*)> s_Call("TovraEngine.TextGenerator::get_characterCount()");
    return s_Call(this);
}

int32_t TextGenerator::get_lineCount()
{
    static qorvax::InternalCall<int32_t(TextGenerator*)> s_Call("TovraEngine.TextGenerator::get_lineCount()");
    return s_Call(this);
}

int32_t TextGenerator::get_visibleCharacterCount()
{
    if (previousText == nullptr || previousText->GetLength() == 0)
        return 0;
    const int32_t quads = (get_vertexCount() - 4) / 4;
    return quads > 0 ? (quads < previousText->GetLength() ? quads : previousText->GetLength()) : 0;
}

void TextGenerator::GetVertices(qorvax::List<UIVertex>* vertices)
{
    static qorvax::InternalCall<void(TextGenerator*, qorvax::List<UIVertex>*)> s_Call(
        "TovraEngine.TextGenerator::GetVerticesInternal(System.Collections.Generic.List`1<TovraEngine.UIVertex>)");
    s_Call(this, vertices);
}

void TextGenerator::GetCharacters(qorvax::List<UICharInfo>* records)
{
    static qorvax::InternalCall<void(TextGenerator*, qorvax::List<UICharInfo>*)> s_Call(
        "TovraEngine.TextGenerator::GetCharactersInternal(System.Collections.Generic.List`1<TovraEngine.UICharInfo>)");
    s_Call(this, records);
}

void TextGenerator::GetLines(qorvax::List<UILineInfo>* records)
{
    static qorvax::InternalCall<void(TextGenerator*, qorvax::List<UILineInfo>*)> s_Call(
        "TovraEngine.TextGenerator::GetLinesInternal(System.Collections.Generic.List`1<TovraEngine.UILineInfo>)");
    s_Call(this, records);
}

template <class T>
qorvax::List<T>* TextGenerator::Fresh(qorvax::List<T>* list, bool& fresh, void (TextGenerator::*fill)(qorvax::List<T>*))
{
    if (!fresh)
    {
        (this->*fill)(list);
        fresh = true;
    }
    return list;
}

qorvax::List<UIVertex>* TextGenerator::get_verts()
{
    return Fresh(verts, vertsFresh, &TextGenerator::GetVertices);
}

qorvax::List<UICharInfo>* TextGenerator::get_characters()
{
    return Fresh(characters, charactersFresh, &TextGenerator::GetCharacters);
}

qorvax::List<UILineInfo>* TextGenerator::get_lines()
{
    return Fresh(lines, linesFresh, &TextGenerator::GetLines);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::UICharInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::UILineInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::TextLayoutSettings);
QORVAX_DESCRIBE_CLASS(TovraEngine::TextGenerator);
