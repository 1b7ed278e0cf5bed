#include "Managed/TovraEngine/GUIStyle.h"

#include <cmath>

#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine
{
namespace
{
constexpr int32_t kRepaint = 7;
constexpr int32_t kImageOnly = 2;

GUIStyleState* GUIStyle::*const kStateFields[GUIStyle::kStateCount] = {
    &GUIStyle::m_Normal,   &GUIStyle::m_Hover,   &GUIStyle::m_Active,   &GUIStyle::m_Focused,
    &GUIStyle::m_OnNormal, &GUIStyle::m_OnHover, &GUIStyle::m_OnActive, &GUIStyle::m_OnFocused};
// In native offset order: border, margin, padding, overflow.
RectOffset* GUIStyle::*const kOffsetFields[GUIStyle::kOffsetCount] = {&GUIStyle::m_Border, &GUIStyle::m_Margin,
                                                                     &GUIStyle::m_Padding, &GUIStyle::m_Overflow};

qorvax::IntPtr StyleStatePtr(GUIStyle* style, int32_t index)
{
    static qorvax::InternalCall<intptr_t(GUIStyle*, int32_t)> s_Call(
        "TovraEngine.GUIStyle::GetStyleStatePtr(System.Int32)");
    return {s_Call(style, index)};
}

qorvax::IntPtr RectOffsetPtr(GUIStyle* style, int32_t index)
{
    static qorvax::InternalCall<intptr_t(GUIStyle*, int32_t)> s_Call(
        "TovraEngine.GUIStyle::GetRectOffsetPtr(System.Int32)");
    return {s_Call(style, index)};
}

void CheckNotNull(qorvax::Object* value)
{
    if (value == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
}

int32_t HotControl()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.GUIUtility::Internal_GetHotControl()");
    return s_Call();
}

int32_t KeyboardControl()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.GUIUtility::get_keyboardControl()");
    return s_Call();
}

// The current skin's settings; a skin-less GUI blinks with the defaults.
GUISettings* CurrentSettings()
{
    GUISkin* skin = GUISkin::get_current();
    if (Object::op_Implicit(skin) && skin->m_Settings != nullptr) return skin->m_Settings;
    return qorvax::New<GUISettings>();
}
} // namespace

GUIStyle* GUIStyle::s_None = nullptr;
bool GUIStyle::s_DrawKeyboardFocus = true;

void GUIStyleState::ctor()
{
    static qorvax::InternalCall<void(GUIStyleState*)> s_Call("TovraEngine.GUIStyleState::Init()");
    s_Call(this);
}

void GUIStyleState::ctor(GUIStyle* sourceStyle, qorvax::IntPtr source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

GUIStyleState* GUIStyleState::FromStyle(GUIStyle* style, qorvax::IntPtr source)
{
    static qorvax::InternalCall<Texture2D*(GUIStyleState*)> s_Call(
        "TovraEngine.GUIStyleState::GetBackgroundInternal()");
    auto* state = qorvax::New<GUIStyleState>(style, source);
    state->m_Background = s_Call(state);
    return state;
}

GUIStyleState* GUIStyleState::FromStyleDuringLoad(GUIStyle* style, qorvax::IntPtr source)
{
    static qorvax::InternalCall<Texture2D*(GUIStyleState*)> s_Call(
        "TovraEngine.GUIStyleState::GetBackgroundInternalFromDeserialization()");
    auto* state = qorvax::New<GUIStyleState>(style, source);
    state->m_Background = s_Call(state);
    return state;
}

void GUIStyleState::Finalize()
{
    if (m_SourceStyle != nullptr) return;
    static qorvax::InternalCall<void(GUIStyleState*)> s_Call("TovraEngine.GUIStyleState::Cleanup()");
    s_Call(this);
}

void GUIStyleState::set_textColor(Color value)
{
    static qorvax::InternalCall<void(GUIStyleState*, Color*)> s_Call(
        "TovraEngine.GUIStyleState::INTERNAL_set_textColor(TovraEngine.Color&)");
    s_Call(this, &value);
}

void GUIStyle::ctor()
{
    static qorvax::InternalCall<void(GUIStyle*)> s_Call("TovraEngine.GUIStyle::Init()");
    s_Call(this);
}

void GUIStyle::ctor(GUIStyle* other)
{
    static qorvax::InternalCall<void(GUIStyle*, GUIStyle*)> s_Call(
        "TovraEngine.GUIStyle::InitCopy(TovraEngine.GUIStyle)");
    s_Call(this, other);
}

void GUIStyle::Finalize()
{
    static qorvax::InternalCall<void(GUIStyle*)> s_Call("TovraEngine.GUIStyle::Cleanup()");
    s_Call(this);
}

void GUIStyle::InternalOnAfterDeserialize()
{
    static qorvax::InternalCall<Font*(GUIStyle*)> s_Call(
        "TovraEngine.GUIStyle::GetFontInternalDuringLoadingThread()");
    m_FontInternal = s_Call(this);
    for (int32_t index = 0; index < kStateCount; ++index)
        this->*kStateFields[index] = GUIStyleState::FromStyleDuringLoad(this, StyleStatePtr(this, index));
}

GUIStyleState* GUIStyle::GetState(int32_t index)
{
    if (index < 0 || index >= kStateCount) return nullptr;
    GUIStyleState*& cached = this->*kStateFields[index];
    if (cached == nullptr) cached = GUIStyleState::FromStyle(this, StyleStatePtr(this, index));
    return cached;
}

void GUIStyle::SetState(int32_t index, GUIStyleState* value)
{
    static qorvax::InternalCall<void(GUIStyle*, int32_t, intptr_t)> s_Call(
        "TovraEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)");
    CheckNotNull(value);
    s_Call(this, index, value->m_Ptr.value);
}

RectOffset* GUIStyle::GetOffset(int32_t index)
{
    if (index < 0 || index >= kOffsetCount) return nullptr;
    RectOffset*& cached = this->*kOffsetFields[index];
    if (cached == nullptr) cached = qorvax::New<RectOffset>(static_cast<qorvax::Object*>(this), RectOffsetPtr(this, index));
    return cached;
}

void GUIStyle::SetOffset(int32_t index, RectOffset* value)
{
    static qorvax::InternalCall<void(GUIStyle*, int32_t, intptr_t)> s_Call(
        "TovraEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)");
    CheckNotNull(value);
    s_Call(this, index, value->m_Ptr.value);
}

Font* GUIStyle::get_font()
{
    static qorvax::InternalCall<Font*(GUIStyle*)> s_Call("TovraEngine.GUIStyle::GetFontInternal()");
    return s_Call(this);
}

void GUIStyle::set_font(Font* value)
{
    static qorvax::InternalCall<void(GUIStyle*, Font*)> s_Call(
        "TovraEngine.GUIStyle::SetFontInternal(TovraEngine.Font)");
    s_Call(this, value);
    m_FontInternal = value;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    static qorvax::InternalCall<void(Font*)> s_Call("TovraEngine.GUIStyle::SetDefaultFont(TovraEngine.Font)");
    s_Call(font);
}

#define TOVRA_STYLE_PROPERTY(Type, Name, Signature)                                                                    \
    Type GUIStyle::get_##Name()                                                                                        \
    {                                                                                                                  \
        static qorvax::InternalCall<Type(GUIStyle*)> s_Call("TovraEngine.GUIStyle::get_" #Name "()");                  \
        return s_Call(this);                                                                                           \
    }                                                                                                                  \
    void GUIStyle::set_##Name(Type value)                                                                              \
    {                                                                                                                  \
        static qorvax::InternalCall<void(GUIStyle*, Type)> s_Call("TovraEngine.GUIStyle::set_" #Name "(" Signature ")"); \
        s_Call(this, value);                                                                                           \
    }

TOVRA_STYLE_PROPERTY(qorvax::String*, name, "System.String")
TOVRA_STYLE_PROPERTY(int32_t, imagePosition, "TovraEngine.ImagePosition")
TOVRA_STYLE_PROPERTY(int32_t, alignment, "TovraEngine.TextAnchor")
TOVRA_STYLE_PROPERTY(bool, wordWrap, "System.Boolean")
TOVRA_STYLE_PROPERTY(int32_t, clipping, "TovraEngine.TextClipping")
TOVRA_STYLE_PROPERTY(float, fixedWidth, "System.Single")
TOVRA_STYLE_PROPERTY(float, fixedHeight, "System.Single")
TOVRA_STYLE_PROPERTY(bool, stretchWidth, "System.Boolean")
TOVRA_STYLE_PROPERTY(bool, stretchHeight, "System.Boolean")
TOVRA_STYLE_PROPERTY(int32_t, fontSize, "System.Int32")
TOVRA_STYLE_PROPERTY(int32_t, fontStyle, "TovraEngine.FontStyle")
TOVRA_STYLE_PROPERTY(bool, richText, "System.Boolean")
#undef TOVRA_STYLE_PROPERTY

Vector2 GUIStyle::get_contentOffset()
{
    static qorvax::InternalCall<void(GUIStyle*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_get_contentOffset(TovraEngine.Vector2&)");
    Vector2 value{0.0f, 0.0f};
    s_Call(this, &value);
    return value;
}

void GUIStyle::set_contentOffset(Vector2 value)
{
    static qorvax::InternalCall<void(GUIStyle*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_set_contentOffset(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

Vector2 GUIStyle::get_clipOffset()
{
    static qorvax::InternalCall<void(GUIStyle*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(TovraEngine.Vector2&)");
    Vector2 value{0.0f, 0.0f};
    s_Call(this, &value);
    return value;
}

void GUIStyle::set_clipOffset(Vector2 value)
{
    static qorvax::InternalCall<void(GUIStyle*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(TovraEngine.Vector2&)");
    s_Call(this, &value);
}

float GUIStyle::get_lineHeight()
{
    static qorvax::InternalCall<float(intptr_t)> s_Call("TovraEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
    return Mathf::Round(s_Call(m_Ptr.value));
}

bool GUIStyle::get_heightDependsOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != kImageOnly;
}

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    DrawContent(position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::DrawText(Rect position, qorvax::String* text, bool isHover, bool isActive, bool on,
                        bool hasKeyboardFocus)
{
    DrawContent(position, GUIContent::Scratch(text), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::DrawImage(Rect position, Texture* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    DrawContent(position, GUIContent::ScratchImage(image), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::DrawContent(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
                           bool hasKeyboardFocus)
{
    static qorvax::InternalCall<void(GUIContent*, Internal_DrawArguments*)> s_Call(
        "TovraEngine.GUIStyle::Internal_Draw(TovraEngine.GUIContent,TovraEngine.Internal_DrawArguments&)");
    Internal_DrawArguments arguments{m_Ptr, position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0,
                                     hasKeyboardFocus ? 1 : 0};
    s_Call(content, &arguments);
}

void GUIStyle::DrawForControl(Rect position, GUIContent* content, int32_t controlID)
{
    DrawForControlOn(position, content, controlID, false);
}

void GUIStyle::DrawForControlOn(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    static qorvax::InternalCall<void(intptr_t, Rect*, GUIContent*, int32_t, bool)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,TovraEngine.Rect&,TovraEngine.GUIContent,"
        "System.Int32,System.Boolean)");
    if (content == nullptr)
    {
        Debug::LogError(qorvax::StringNew("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    s_Call(m_Ptr.value, &position, content, controlID, on);
}

void GUIStyle::DrawPrefixLabel(Rect position, GUIContent* content, int32_t controlID)
{
    static qorvax::InternalCall<void(intptr_t, Rect*, GUIContent*, int32_t, bool)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel(System.IntPtr,TovraEngine.Rect&,"
        "TovraEngine.GUIContent,System.Int32,System.Boolean)");
    if (content == nullptr)
    {
        Debug::LogError(qorvax::StringNew("Style.DrawPrefixLabel may not be called with GUIContent that is null."));
        return;
    }
    s_Call(m_Ptr.value, &position, content, controlID, false);
}

Color GUIStyle::CursorColorNow()
{
    static qorvax::InternalCall<float()> s_FlashOffset("TovraEngine.GUIStyle::Internal_GetCursorFlashOffset()");
    GUISettings* settings = CurrentSettings();
    const float speed = settings->get_cursorFlashSpeed();
    const float t = Time::get_realtimeSinceStartup() - s_FlashOffset();
    if (speed == 0.0f || std::fmod(t, speed) / speed < 0.5f) return settings->get_cursorColor();
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t, int32_t character)
{
    static qorvax::InternalCall<void(intptr_t, Rect*, GUIContent*, int32_t, Color*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,TovraEngine.Rect&,"
        "TovraEngine.GUIContent,System.Int32,TovraEngine.Color&)");
    Event* current = Event::get_current();
    if (current == nullptr || current->get_type() != kRepaint) return;
    Color color = CursorColorNow();
    s_Call(m_Ptr.value, &position, content, character, &color);
}

void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID,
                                     int32_t firstSelectedCharacter, int32_t lastSelectedCharacter)
{
    DrawWithTextSelectionAsComposition(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter,
                                       false);
}

void GUIStyle::DrawWithTextSelectionAsComposition(Rect position, GUIContent* content, int32_t controlID,
                                                  int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                                  bool drawSelectionAsComposition)
{
    static qorvax::InternalCall<void(GUIContent*, Internal_DrawWithTextSelectionArguments*)> s_Call(
        "TovraEngine.GUIStyle::Internal_DrawWithTextSelection(TovraEngine.GUIContent,"
        "TovraEngine.Internal_DrawWithTextSelectionArguments&)");
    Event* current = Event::get_current();
    Internal_DrawWithTextSelectionArguments arguments{};
    arguments.target = m_Ptr;
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    arguments.cursorColor = CursorColorNow();
    arguments.selectionColor = CurrentSettings()->get_selectionColor();
    arguments.isHover = current != nullptr && position.Contains(current->get_mousePosition()) ? 1 : 0;
    arguments.isActive = controlID == HotControl() ? 1 : 0;
    arguments.on = 0;
    arguments.hasKeyboardFocus = controlID == KeyboardControl() && s_DrawKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    s_Call(content, &arguments);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    static qorvax::InternalCall<void(intptr_t, Rect*, GUIContent*, int32_t, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,TovraEngine.Rect&,"
        "TovraEngine.GUIContent,System.Int32,TovraEngine.Vector2&)");
    Vector2 value{0.0f, 0.0f};
    s_Call(m_Ptr.value, &position, content, cursorStringIndex, &value);
    return value;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition)
{
    static qorvax::InternalCall<int32_t(intptr_t, Rect*, GUIContent*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,TovraEngine.Rect&,"
        "TovraEngine.GUIContent,TovraEngine.Vector2&)");
    return s_Call(m_Ptr.value, &position, content, &cursorPixelPosition);
}

int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(qorvax::String* text, float width)
{
    static qorvax::InternalCall<int32_t(intptr_t, qorvax::String*, float)> s_Call(
        "TovraEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth(System.IntPtr,System.String,System.Single)");
    return s_Call(m_Ptr.value, text, width);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    static qorvax::InternalCall<void(intptr_t, GUIContent*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::Internal_CalcSize(System.IntPtr,TovraEngine.GUIContent,TovraEngine.Vector2&)");
    Vector2 value{0.0f, 0.0f};
    s_Call(m_Ptr.value, content, &value);
    return value;
}

Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    static qorvax::InternalCall<void(intptr_t, GUIContent*, Vector2*, Vector2*)> s_Call(
        "TovraEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,TovraEngine.GUIContent,"
        "TovraEngine.Vector2&,TovraEngine.Vector2&)");
    Vector2 value{0.0f, 0.0f};
    s_Call(m_Ptr.value, content, &constraints, &value);
    return value;
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    static qorvax::InternalCall<float(intptr_t, GUIContent*, float)> s_Call(
        "TovraEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,TovraEngine.GUIContent,System.Single)");
    return s_Call(m_Ptr.value, content, width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    static qorvax::InternalCall<void(intptr_t, GUIContent*, float*, float*)> s_Call(
        "TovraEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,TovraEngine.GUIContent,System.Single&,"
        "System.Single&)");
    s_Call(m_Ptr.value, content, &minWidth, &maxWidth);
}

Vector2 GUIStyle::CalcOuterSize(Vector2 contentSize)
{
    RectOffset* padding = get_padding();
    const float fixedWidth = get_fixedWidth(), fixedHeight = get_fixedHeight();
    const float width = fixedWidth != 0.0f
                            ? fixedWidth
                            : Mathf::Ceil(contentSize.x + float(padding->get_left()) + float(padding->get_right()));
    const float height = fixedHeight != 0.0f
                             ? fixedHeight
                             : Mathf::Ceil(contentSize.y + float(padding->get_top()) + float(padding->get_bottom()));
    return {width, height};
}

GUIStyle* GUIStyle::get_none()
{
    if (s_None == nullptr) s_None = qorvax::New<GUIStyle>();
    return s_None;
}

GUIStyle* GUIStyle::FromName(qorvax::String* name)
{
    GUISkin* skin = GUISkin::get_current();
    if (TovraEngine::Object::op_Implicit(skin)) return skin->GetStyle(name);
    Debug::LogError(qorvax::StringNew("Unable to use a named GUIStyle without a current skin. Most likely you need to "
                                      "move your GUIStyle initialization code to OnGUI"));
    return GUISkin::get_errorStyle();
}

qorvax::String* GUIStyle::ToString()
{
    return ApiString::Format("GUIStyle '{0}'", {get_name()});
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUIStyleState);
QORVAX_DESCRIBE_CLASS(TovraEngine::Internal_DrawArguments);
QORVAX_DESCRIBE_CLASS(TovraEngine::Internal_DrawWithTextSelectionArguments);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIStyle);
