#pragma once
// Text laid out for the canvas UI: the settings of a layout, the records it hands back and the
// generator that caches both its last layout and the lists read from it.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/UIVertex.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
QORVAX_ENUM(TextAnchor, "TovraEngine.dll", "TovraEngine", "TextAnchor")
{
    c.Value("UpperLeft", TextAnchor::UpperLeft);
    c.Value("UpperCenter", TextAnchor::UpperCenter);
    c.Value("UpperRight", TextAnchor::UpperRight);
    c.Value("MiddleLeft", TextAnchor::MiddleLeft);
    c.Value("MiddleCenter", TextAnchor::MiddleCenter);
    c.Value("MiddleRight", TextAnchor::MiddleRight);
    c.Value("LowerLeft", TextAnchor::LowerLeft);
    c.Value("LowerCenter", TextAnchor::LowerCenter);
    c.Value("LowerRight", TextAnchor::LowerRight);
}

// The pen before a character (y at its line's top) and its advance.
struct UICharInfo
{
    Vector2 position;
    float advance;

    QORVAX_STRUCT(UICharInfo, "TovraEngine.dll", "TovraEngine", "UICharInfo")
    {
        c.Field("position", &UICharInfo::position);
        c.Field("advance", &UICharInfo::advance);
    }
};
static_assert(sizeof(UICharInfo) == 12, "the engine copies 12-byte records");

struct UILineInfo
{
    int32_t firstCharacter;
    int32_t height;
    // y of the line's top.
    float top;

    QORVAX_STRUCT(UILineInfo, "TovraEngine.dll", "TovraEngine", "UILineInfo")
    {
        c.Field("firstCharacter", &UILineInfo::firstCharacter);
        c.Field("height", &UILineInfo::height);
        c.Field("top", &UILineInfo::top);
    }
};
static_assert(sizeof(UILineInfo) == 12, "the engine copies 12-byte records");

struct TextLayoutSettings
{
    Font* font;
    Color color;
    // 0: no override.
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    // Normal: no override.
    FontStyle fontStyle;
    TextAnchor anchor;
    bool alignByGlyphGeometry;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool computeExtents;
    int32_t verticalOverflowMode;
    int32_t horizontalOverflowMode;
    Vector2 extents;
    Vector2 pivot;
    bool emitOutOfBounds;

    // Whether a layout with these settings looks the same: floats approximately, the font as an
    // engine object; emitOutOfBounds does not count.
    bool Equals(TextLayoutSettings other) const;

    QORVAX_STRUCT(TextLayoutSettings, "TovraEngine.dll", "TovraEngine", "TextLayoutSettings")
    {
        c.Field("font", &TextLayoutSettings::font);
        c.Field("color", &TextLayoutSettings::color);
        c.Field("fontSize", &TextLayoutSettings::fontSize);
        c.Field("lineSpacing", &TextLayoutSettings::lineSpacing);
        c.Field("richText", &TextLayoutSettings::richText);
        c.Field("scaleFactor", &TextLayoutSettings::scaleFactor);
        c.Field("fontStyle", &TextLayoutSettings::fontStyle);
        c.Field("anchor", &TextLayoutSettings::anchor);
        c.Field("alignByGlyphGeometry", &TextLayoutSettings::alignByGlyphGeometry);
        c.Field("bestFit", &TextLayoutSettings::bestFit);
        c.Field("bestFitMinSize", &TextLayoutSettings::bestFitMinSize);
        c.Field("bestFitMaxSize", &TextLayoutSettings::bestFitMaxSize);
        c.Field("computeExtents", &TextLayoutSettings::computeExtents);
        c.Field("verticalOverflowMode", &TextLayoutSettings::verticalOverflowMode);
        c.Field("horizontalOverflowMode", &TextLayoutSettings::horizontalOverflowMode);
        c.Field("extents", &TextLayoutSettings::extents);
        c.Field("pivot", &TextLayoutSettings::pivot);
        c.Field("emitOutOfBounds", &TextLayoutSettings::emitOutOfBounds);
        c.Method("Equals", &TextLayoutSettings::Equals);
    }
};

// Owns a native generator from construction to Dispose (or finalisation). A population with the
// text and settings of the last one answers the last result without laying out again.
class TextGenerator : public qorvax::Object, public qorvax::IDisposable
{
public:
    qorvax::IntPtr m_Ptr;
    qorvax::String* previousText;
    TextLayoutSettings previousSettings;
    bool hasPopulated;
    bool previousResult;
    qorvax::List<UIVertex>* verts;
    qorvax::List<UICharInfo>* characters;
    qorvax::List<UILineInfo>* lines;
    bool vertsFresh;
    bool charactersFresh;
    bool linesFresh;

    void ctor() { ctorWithCapacity(50); }
    void ctorWithCapacity(int32_t initialCapacity);
    void Dispose() override;
    void Finalize();
    void Invalidate() { hasPopulated = false; }
    bool Populate(qorvax::String* str, TextLayoutSettings settings);
    float GetPreferredWidth(qorvax::String* str, TextLayoutSettings settings);
    float GetPreferredHeight(qorvax::String* str, TextLayoutSettings settings);
    // Static fonts take no size or style overrides and no best fit: those are dropped with a warning.
    TextLayoutSettings SanitizedSettings(TextLayoutSettings settings);

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    // The characters of the last text that have quads of their own: none for a null or empty text.
    int32_t get_visibleCharacterCount();
    // The same list object every time, refilled once per population.
    qorvax::List<UIVertex>* get_verts();
    qorvax::List<UICharInfo>* get_characters();
    qorvax::List<UILineInfo>* get_lines();
    // Fill the caller's list; the cached lists stay as they are.
    void GetVertices(qorvax::List<UIVertex>* vertices);
    void GetCharacters(qorvax::List<UICharInfo>* characters);
    void GetLines(qorvax::List<UILineInfo>* lines);

private:
    // The cached list, filled first when the population since did not fill it yet.
    template <class T>
    qorvax::List<T>* Fresh(qorvax::List<T>* list, bool& fresh, void (TextGenerator::*fill)(qorvax::List<T>*));

public:
    QORVAX_CLASS(TextGenerator, qorvax::Object, "TovraEngine.dll", "TovraEngine", "TextGenerator")
    {
        c.Sealed();
        c.Implements(qorvax::type<qorvax::IDisposable>);
        c.Field("m_Ptr", &TextGenerator::m_Ptr, qorvax::kFieldPrivate);
        c.Field("previousText", &TextGenerator::previousText, qorvax::kFieldPrivate);
        c.Field("previousSettings", &TextGenerator::previousSettings, qorvax::kFieldPrivate);
        c.Field("hasPopulated", &TextGenerator::hasPopulated, qorvax::kFieldPrivate);
        c.Field("previousResult", &TextGenerator::previousResult, qorvax::kFieldPrivate);
        c.Field("verts", &TextGenerator::verts, qorvax::kFieldPrivate);
        c.Field("characters", &TextGenerator::characters, qorvax::kFieldPrivate);
        c.Field("lines", &TextGenerator::lines, qorvax::kFieldPrivate);
        c.Field("vertsFresh", &TextGenerator::vertsFresh, qorvax::kFieldPrivate);
        c.Field("charactersFresh", &TextGenerator::charactersFresh, qorvax::kFieldPrivate);
        c.Field("linesFresh", &TextGenerator::linesFresh, qorvax::kFieldPrivate);
        c.Constructor(&TextGenerator::ctor);
        c.Method(".ctor", &TextGenerator::ctorWithCapacity);
        c.VirtualMethod("Dispose", &TextGenerator::Dispose);
        c.Finalizer(&TextGenerator::Finalize);
        c.Method("Invalidate", &TextGenerator::Invalidate);
        c.Method("Populate", &TextGenerator::Populate);
        c.Method("GetPreferredWidth", &TextGenerator::GetPreferredWidth);
        c.Method("GetPreferredHeight", &TextGenerator::GetPreferredHeight);
        c.Method("SanitizedSettings", &TextGenerator::SanitizedSettings);
        c.Property("rectExtents", &TextGenerator::get_rectExtents);
        c.Property("vertexCount", &TextGenerator::get_vertexCount);
        c.Property("characterCount", &TextGenerator::get_characterCount);
        c.Property("lineCount", &TextGenerator::get_lineCount);
        c.Property("visibleCharacterCount", &TextGenerator::get_visibleCharacterCount);
        c.Property("verts", &TextGenerator::get_verts);
        c.Property("characters", &TextGenerator::get_characters);
        c.Property("lines", &TextGenerator::get_lines);
        c.Method("GetVertices", &TextGenerator::GetVertices);
        c.Method("GetCharacters", &TextGenerator::GetCharacters);
        c.Method("GetLines", &TextGenerator::GetLines);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UICharInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UILineInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TextLayoutSettings);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TextGenerator);
