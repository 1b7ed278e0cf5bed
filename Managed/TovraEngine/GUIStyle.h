#pragma once
// How a GUI control looks and measures. A style is a handle on a native style; the state and
// offset objects it hands out borrow the native data and are made once per style.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIContent.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class GUIStyle;

// How a style draws in one state. A state made on its own owns its native data.
class GUIStyleState : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;
    GUIStyle* m_SourceStyle;
    Texture2D* m_Background;

    void ctor();
    void ctor(GUIStyle* sourceStyle, qorvax::IntPtr source);
    static GUIStyleState* FromStyle(GUIStyle* style, qorvax::IntPtr source);
    // While objects are loading, possibly on the loading thread.
    static GUIStyleState* FromStyleDuringLoad(GUIStyle* style, qorvax::IntPtr source);
    void Finalize();
    Texture2D* get_background() { return m_Background; }
    void set_textColor(Color value);

    QORVAX_CLASS(GUIStyleState, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIStyleState")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_Ptr", &GUIStyleState::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, qorvax::kFieldPrivate);
        c.Field("m_Background", &GUIStyleState::m_Background, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (GUIStyleState::*)()>(&GUIStyleState::ctor));
        c.Constructor(static_cast<void (GUIStyleState::*)(GUIStyle*, qorvax::IntPtr)>(&GUIStyleState::ctor));
        c.Method("FromStyle", &GUIStyleState::FromStyle);
        c.Method("FromStyleDuringLoad", &GUIStyleState::FromStyleDuringLoad);
        c.Finalizer(&GUIStyleState::Finalize);
        c.Property("background", &GUIStyleState::get_background);
        c.Method("set_textColor", &GUIStyleState::set_textColor);
    }
};

// The record Internal_Draw reads by address (Runtime/Bindings/GUIStyleArguments.h).
struct Internal_DrawArguments
{
    qorvax::IntPtr target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;

    QORVAX_STRUCT(Internal_DrawArguments, "TovraEngine.dll", "TovraEngine", "Internal_DrawArguments")
    {
        c.Field("target", &Internal_DrawArguments::target);
        c.Field("position", &Internal_DrawArguments::position);
        c.Field("isHover", &Internal_DrawArguments::isHover);
        c.Field("isActive", &Internal_DrawArguments::isActive);
        c.Field("on", &Internal_DrawArguments::on);
        c.Field("hasKeyboardFocus", &Internal_DrawArguments::hasKeyboardFocus);
    }
};

struct Internal_DrawWithTextSelectionArguments
{
    qorvax::IntPtr target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;

    QORVAX_STRUCT(Internal_DrawWithTextSelectionArguments, "TovraEngine.dll", "TovraEngine",
                  "Internal_DrawWithTextSelectionArguments")
    {
        using A = Internal_DrawWithTextSelectionArguments;
        c.Field("target", &A::target);
        c.Field("position", &A::position);
        c.Field("firstPos", &A::firstPos);
        c.Field("lastPos", &A::lastPos);
        c.Field("cursorColor", &A::cursorColor);
        c.Field("selectionColor", &A::selectionColor);
        c.Field("isHover", &A::isHover);
        c.Field("isActive", &A::isActive);
        c.Field("on", &A::on);
        c.Field("hasKeyboardFocus", &A::hasKeyboardFocus);
        c.Field("drawSelectionAsComposition", &A::drawSelectionAsComposition);
    }
};

// The immediate-mode GUI's style; the module reports this class to script serialization.
class GUIStyle : public qorvax::Object
{
public:
    enum StateIndex : int32_t
    {
        kNormal,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused,
        kStateCount
    };
    enum OffsetIndex : int32_t
    {
        kBorder,
        kMargin,
        kPadding,
        kOverflow,
        kOffsetCount
    };

    qorvax::IntPtr m_Ptr;
    // Made on first access, in native state order.
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnNormal;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    RectOffset* m_Overflow;
    Font* m_FontInternal;
    static GUIStyle* s_None;
    static bool s_DrawKeyboardFocus;

    void ctor();
    void ctor(GUIStyle* other);
    void Finalize();
    // After the style's data was loaded, possibly on the loading thread.
    void InternalOnAfterDeserialize();

    // A state index outside 0 to 7 gives null.
    GUIStyleState* GetState(int32_t index);
    // Null raises the null-reference error; an index outside 0 to 7 changes nothing.
    void SetState(int32_t index, GUIStyleState* value);
    // An offset index outside 0 to 3 gives null.
    RectOffset* GetOffset(int32_t index);
    void SetOffset(int32_t index, RectOffset* value);

    GUIStyleState* get_normal() { return GetState(kNormal); }
    void set_normal(GUIStyleState* v) { SetState(kNormal, v); }
    GUIStyleState* get_hover() { return GetState(kHover); }
    void set_hover(GUIStyleState* v) { SetState(kHover, v); }
    GUIStyleState* get_active() { return GetState(kActive); }
    void set_active(GUIStyleState* v) { SetState(kActive, v); }
    GUIStyleState* get_focused() { return GetState(kFocused); }
    void set_focused(GUIStyleState* v) { SetState(kFocused, v); }
    GUIStyleState* get_onNormal() { return GetState(kOnNormal); }
    void set_onNormal(GUIStyleState* v) { SetState(kOnNormal, v); }
    GUIStyleState* get_onHover() { return GetState(kOnHover); }
    void set_onHover(GUIStyleState* v) { SetState(kOnHover, v); }
    GUIStyleState* get_onActive() { return GetState(kOnActive); }
    void set_onActive(GUIStyleState* v) { SetState(kOnActive, v); }
    GUIStyleState* get_onFocused() { return GetState(kOnFocused); }
    void set_onFocused(GUIStyleState* v) { SetState(kOnFocused, v); }
    RectOffset* get_border() { return GetOffset(kBorder); }
    void set_border(RectOffset* v) { SetOffset(kBorder, v); }
    RectOffset* get_margin() { return GetOffset(kMargin); }
    void set_margin(RectOffset* v) { SetOffset(kMargin, v); }
    RectOffset* get_padding() { return GetOffset(kPadding); }
    void set_padding(RectOffset* v) { SetOffset(kPadding, v); }
    RectOffset* get_overflow() { return GetOffset(kOverflow); }
    void set_overflow(RectOffset* v) { SetOffset(kOverflow, v); }

    Font* get_font();
    void set_font(Font* value);
    static void SetDefaultFont(Font* font);
    qorvax::String* get_name();
    void set_name(qorvax::String* value);
    int32_t get_imagePosition();
    void set_imagePosition(int32_t value);
    int32_t get_alignment();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    int32_t get_clipping();
    void set_clipping(int32_t value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    Vector2 get_clipOffset();
    void set_clipOffset(Vector2 value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    int32_t get_fontStyle();
    void set_fontStyle(int32_t value);
    bool get_richText();
    void set_richText(bool value);
    // The native line height rounded, halves to even.
    float get_lineHeight();
    bool get_heightDependsOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void DrawText(Rect position, qorvax::String* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void DrawImage(Rect position, Texture* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void DrawContent(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
                     bool hasKeyboardFocus);
    void DrawForControl(Rect position, GUIContent* content, int32_t controlID);
    // A null content logs an error and draws nothing.
    void DrawForControlOn(Rect position, GUIContent* content, int32_t controlID, bool on);
    void DrawPrefixLabel(Rect position, GUIContent* content, int32_t controlID);
    // Repaint passes only; the cursor blinks at the current skin's flash speed.
    void DrawCursor(Rect position, GUIContent* content, int32_t controlID, int32_t character);
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter);
    void DrawWithTextSelectionAsComposition(Rect position, GUIContent* content, int32_t controlID,
                                            int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                            bool drawSelectionAsComposition);
    // The cursor colour at this moment: the skin's colour, or transparent in the off half of a blink.
    static Color CursorColorNow();

    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    int32_t GetNumCharactersThatFitWithinWidth(qorvax::String* text, float width);
    Vector2 CalcSize(GUIContent* content);
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    Vector2 CalcOuterSize(Vector2 contentSize);

    static GUIStyle* get_none();
    static bool get_drawKeyboardFocus() { return s_DrawKeyboardFocus; }
    static void set_drawKeyboardFocus(bool value) { s_DrawKeyboardFocus = value; }
    // The current skin's style of that name; without a live skin, an error and the error style.
    static GUIStyle* FromName(qorvax::String* name);
    qorvax::String* ToString() override;

    QORVAX_CLASS(GUIStyle, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIStyle")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_Ptr", &GUIStyle::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_Normal", &GUIStyle::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_Hover", &GUIStyle::m_Hover, qorvax::kFieldPrivate);
        c.Field("m_Active", &GUIStyle::m_Active, qorvax::kFieldPrivate);
        c.Field("m_Focused", &GUIStyle::m_Focused, qorvax::kFieldPrivate);
        c.Field("m_OnNormal", &GUIStyle::m_OnNormal, qorvax::kFieldPrivate);
        c.Field("m_OnHover", &GUIStyle::m_OnHover, qorvax::kFieldPrivate);
        c.Field("m_OnActive", &GUIStyle::m_OnActive, qorvax::kFieldPrivate);
        c.Field("m_OnFocused", &GUIStyle::m_OnFocused, qorvax::kFieldPrivate);
        c.Field("m_Border", &GUIStyle::m_Border, qorvax::kFieldPrivate);
        c.Field("m_Padding", &GUIStyle::m_Padding, qorvax::kFieldPrivate);
        c.Field("m_Margin", &GUIStyle::m_Margin, qorvax::kFieldPrivate);
        c.Field("m_Overflow", &GUIStyle::m_Overflow, qorvax::kFieldPrivate);
        c.Field("m_FontInternal", &GUIStyle::m_FontInternal, qorvax::kFieldPrivate);
        c.StaticField("s_None", &GUIStyle::s_None, qorvax::kFieldPrivate);
        c.StaticField("s_DrawKeyboardFocus", &GUIStyle::s_DrawKeyboardFocus, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (GUIStyle::*)()>(&GUIStyle::ctor));
        c.Constructor(static_cast<void (GUIStyle::*)(GUIStyle*)>(&GUIStyle::ctor));
        c.Finalizer(&GUIStyle::Finalize);
        c.Method("InternalOnAfterDeserialize", &GUIStyle::InternalOnAfterDeserialize);
        c.Property("normal", &GUIStyle::get_normal, &GUIStyle::set_normal);
        c.Property("hover", &GUIStyle::get_hover, &GUIStyle::set_hover);
        c.Property("active", &GUIStyle::get_active, &GUIStyle::set_active);
        c.Property("focused", &GUIStyle::get_focused, &GUIStyle::set_focused);
        c.Property("onNormal", &GUIStyle::get_onNormal, &GUIStyle::set_onNormal);
        c.Property("onHover", &GUIStyle::get_onHover, &GUIStyle::set_onHover);
        c.Property("onActive", &GUIStyle::get_onActive, &GUIStyle::set_onActive);
        c.Property("onFocused", &GUIStyle::get_onFocused, &GUIStyle::set_onFocused);
        c.Property("border", &GUIStyle::get_border, &GUIStyle::set_border);
        c.Property("margin", &GUIStyle::get_margin, &GUIStyle::set_margin);
        c.Property("padding", &GUIStyle::get_padding, &GUIStyle::set_padding);
        c.Property("overflow", &GUIStyle::get_overflow, &GUIStyle::set_overflow);
        c.Property("font", &GUIStyle::get_font, &GUIStyle::set_font);
        c.Property("name", &GUIStyle::get_name, &GUIStyle::set_name);
        c.Property("imagePosition", &GUIStyle::get_imagePosition, &GUIStyle::set_imagePosition);
        c.Property("alignment", &GUIStyle::get_alignment, &GUIStyle::set_alignment);
        c.Property("wordWrap", &GUIStyle::get_wordWrap, &GUIStyle::set_wordWrap);
        c.Property("clipping", &GUIStyle::get_clipping, &GUIStyle::set_clipping);
        c.Property("contentOffset", &GUIStyle::get_contentOffset, &GUIStyle::set_contentOffset);
        c.Property("clipOffset", &GUIStyle::get_clipOffset, &GUIStyle::set_clipOffset);
        c.Property("fixedWidth", &GUIStyle::get_fixedWidth, &GUIStyle::set_fixedWidth);
        c.Property("fixedHeight", &GUIStyle::get_fixedHeight, &GUIStyle::set_fixedHeight);
        c.Property("stretchWidth", &GUIStyle::get_stretchWidth, &GUIStyle::set_stretchWidth);
        c.Property("stretchHeight", &GUIStyle::get_stretchHeight, &GUIStyle::set_stretchHeight);
        c.Property("fontSize", &GUIStyle::get_fontSize, &GUIStyle::set_fontSize);
        c.Property("fontStyle", &GUIStyle::get_fontStyle, &GUIStyle::set_fontStyle);
        c.Property("richText", &GUIStyle::get_richText, &GUIStyle::set_richText);
        c.Property("lineHeight", &GUIStyle::get_lineHeight);
        c.Property("heightDependsOnWidth", &GUIStyle::get_heightDependsOnWidth);
        c.Method("SetDefaultFont", &GUIStyle::SetDefaultFont);
        c.Method("Draw", &GUIStyle::Draw);
        c.Method("Draw", &GUIStyle::DrawText);
        c.Method("Draw", &GUIStyle::DrawImage);
        c.Method("Draw", &GUIStyle::DrawContent);
        c.Method("Draw", &GUIStyle::DrawForControl);
        c.Method("Draw", &GUIStyle::DrawForControlOn);
        c.Method("DrawPrefixLabel", &GUIStyle::DrawPrefixLabel);
        c.Method("DrawCursor", &GUIStyle::DrawCursor);
        c.Method("DrawWithTextSelection", &GUIStyle::DrawWithTextSelection);
        c.Method("DrawWithTextSelection", &GUIStyle::DrawWithTextSelectionAsComposition);
        c.Method("GetCursorPixelPosition", &GUIStyle::GetCursorPixelPosition);
        c.Method("GetCursorStringIndex", &GUIStyle::GetCursorStringIndex);
        c.Method("GetNumCharactersThatFitWithinWidth", &GUIStyle::GetNumCharactersThatFitWithinWidth);
        c.Method("CalcSize", &GUIStyle::CalcSize);
        c.Method("CalcSizeWithConstraints", &GUIStyle::CalcSizeWithConstraints);
        c.Method("CalcHeight", &GUIStyle::CalcHeight);
        c.Method("CalcMinMaxWidth", &GUIStyle::CalcMinMaxWidth);
        c.Method("CalcOuterSize", &GUIStyle::CalcOuterSize);
        c.Property("none", &GUIStyle::get_none);
        c.Property("drawKeyboardFocus", &GUIStyle::get_drawKeyboardFocus, &GUIStyle::set_drawKeyboardFocus);
        c.Method("op_Implicit", &GUIStyle::FromName);
        c.VirtualMethod("ToString", &GUIStyle::ToString);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIStyleState);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Internal_DrawArguments);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Internal_DrawWithTextSelectionArguments);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIStyle);
