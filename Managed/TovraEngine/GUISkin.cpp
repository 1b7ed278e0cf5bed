#include "Managed/TovraEngine/GUISkin.h"

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Event.h"

namespace TovraEngine
{
namespace
{
GUIStyle* GUISkin::*const kSlotFields[GUISkin::kSlotCount] = {
    &GUISkin::m_box,
    &GUISkin::m_button,
    &GUISkin::m_toggle,
    &GUISkin::m_label,
    &GUISkin::m_textField,
    &GUISkin::m_textArea,
    &GUISkin::m_window,
    &GUISkin::m_horizontalSlider,
    &GUISkin::m_horizontalSliderThumb,
    &GUISkin::m_verticalSlider,
    &GUISkin::m_verticalSliderThumb,
    &GUISkin::m_horizontalScrollbar,
    &GUISkin::m_horizontalScrollbarThumb,
    &GUISkin::m_horizontalScrollbarLeftButton,
    &GUISkin::m_horizontalScrollbarRightButton,
    &GUISkin::m_verticalScrollbar,
    &GUISkin::m_verticalScrollbarThumb,
    &GUISkin::m_verticalScrollbarUpButton,
    &GUISkin::m_verticalScrollbarDownButton,
    &GUISkin::m_ScrollView,
};
// The table takes the label before the text fields (slot indexes from 0).
constexpr int kTableOrder[GUISkin::kSlotCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
} // namespace

const char* const GUISkin::kSlotNames[kSlotCount] = {
    "box",
    "button",
    "toggle",
    "label",
    "textfield",
    "textarea",
    "window",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

GUISkin* GUISkin::s_Current = nullptr;
GUIStyle* GUISkin::s_ErrorStyle = nullptr;
GUISkinChangedCallback* GUISkin::s_SkinChanged = nullptr;

void GUISettings::ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

float GUISettings::get_cursorFlashSpeed()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.GUISettings::Internal_GetCursorFlashSpeed()");
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : s_Call();
}

void GUISkin::ctor()
{
    m_Settings = qorvax::New<GUISettings>();
    ScriptableObject::ctor();
    m_CustomStyles = qorvax::NewArray<GUIStyle*>(1);
}

void GUISkin::OnEnable()
{
    Apply();
}

void GUISkin::Apply()
{
    if (m_CustomStyles == nullptr) Debug::Log(qorvax::StringNew("GUISkin: the custom styles array is null"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    for (GUIStyle* GUISkin::*slot : kSlotFields)
        if (this->*slot == nullptr) this->*slot = qorvax::New<GUIStyle>();
    auto* table = qorvax::New<qorvax::Dictionary<qorvax::String*, GUIStyle*>>();
    table->ctorWithComparer(qorvax::StringComparer::get_OrdinalIgnoreCase());
    for (int slot : kTableOrder)
    {
        qorvax::String* name = qorvax::StringNew(kSlotNames[slot]);
        GUIStyle* style = this->*kSlotFields[slot];
        table->set_Item(name, style);
        style->set_name(name);
    }
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->Length(); ++i)
            if (GUIStyle* style = m_CustomStyles->Data()[i]) table->set_Item(style->get_name(), style);
    m_Styles = table;
    GUIStyle* error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

GUIStyle* GUISkin::GetSlot(int index)
{
    return this->*kSlotFields[index];
}

void GUISkin::SetSlot(int index, GUIStyle* style)
{
    this->*kSlotFields[index] = style;
    Apply();
}

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    if (Object::op_Equality(s_Current, this)) GUIStyle::SetDefaultFont(value);
    Apply();
}

void GUISkin::set_customStyles(qorvax::Array<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Apply();
}

GUIStyle* GUISkin::FindStyle(qorvax::String* styleName)
{
    if (!Object::op_Implicit(this))
    {
        Debug::LogError(qorvax::StringNew("GUISkin is NULL"));
        return nullptr;
    }
    if (m_Styles == nullptr) BuildStyleCache();
    GUIStyle* style = nullptr;
    if (styleName != nullptr) m_Styles->TryGetValue(styleName, style);
    return style;
}

GUIStyle* GUISkin::GetStyle(qorvax::String* styleName)
{
    if (GUIStyle* style = FindStyle(styleName)) return style;
    Event* current = Event::get_current();
    const std::string kind = current != nullptr ? std::to_string(current->get_type()) : "none";
    const std::string skinName = Object::op_Implicit(this) ? get_name()->ToUTF8() : "";
    Debug::LogWarning(qorvax::StringNew("Unable to find style '" + (styleName != nullptr ? styleName->ToUTF8() : "") +
                                        "' in skin '" + skinName + "' " + kind));
    return get_errorStyle();
}

void GUISkin::Activate()
{
    s_Current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (s_SkinChanged != nullptr) qorvax::DelegateInvoke(s_SkinChanged, nullptr);
}

qorvax::Array<GUIStyle*>* GUISkin::GetStyles()
{
    if (m_Styles == nullptr) BuildStyleCache();
    auto* styles = qorvax::NewArray<GUIStyle*>(m_Styles->get_Count());
    int32_t i = 0;
    m_Styles->ForEach([&](qorvax::String*, GUIStyle* style) { styles->Data()[i++] = style; });
    return styles;
}

GUIStyle* GUISkin::get_errorStyle()
{
    if (s_ErrorStyle == nullptr) s_ErrorStyle = qorvax::New<GUIStyle>();
    return s_ErrorStyle;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUISettings);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUISkinChangedCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUISkin);
