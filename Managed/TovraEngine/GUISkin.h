#pragma once
// A skin: a font, twenty built-in styles, custom styles and the text settings, with a name table
// for style lookup; one skin is current at a time.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine
{
class GUISettings : public qorvax::Object
{
public:
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed; // below 0: the platform's blink rate
    Color m_SelectionColor;

    void ctor();
    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    Color get_cursorColor() { return m_CursorColor; }
    float get_cursorFlashSpeed();
    Color get_selectionColor() { return m_SelectionColor; }

    QORVAX_CLASS(GUISettings, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUISettings")
    {
        c.Serializable();
        c.Sealed();
        c.Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_CursorColor", &GUISettings::m_CursorColor, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_SelectionColor", &GUISettings::m_SelectionColor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Constructor(&GUISettings::ctor);
        c.Property("doubleClickSelectsWord", &GUISettings::get_doubleClickSelectsWord);
        c.Property("tripleClickSelectsLine", &GUISettings::get_tripleClickSelectsLine);
        c.Property("cursorColor", &GUISettings::get_cursorColor);
        c.Property("cursorFlashSpeed", &GUISettings::get_cursorFlashSpeed);
        c.Property("selectionColor", &GUISettings::get_selectionColor);
    }
};

class GUISkin;
// GUISkin's skin-changed callback: no arguments.
class GUISkinChangedCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(GUISkinChangedCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "GUISkinChangedCallback")
    {
        c.DeclaringType(qorvax::type<GUISkin>);
    }
};

class GUISkin : public ScriptableObject
{
public:
    // The built-in slots in their fixed order; slots 2, 3, 4 and 7 (from 1) are button, toggle,
    // label and window.
    static constexpr int kSlotCount = 20;
    static const char* const kSlotNames[kSlotCount];

    Font* m_Font;
    GUIStyle* m_box;
    GUIStyle* m_button;
    GUIStyle* m_toggle;
    GUIStyle* m_label;
    GUIStyle* m_textField;
    GUIStyle* m_textArea;
    GUIStyle* m_window;
    GUIStyle* m_horizontalSlider;
    GUIStyle* m_horizontalSliderThumb;
    GUIStyle* m_verticalSlider;
    GUIStyle* m_verticalSliderThumb;
    GUIStyle* m_horizontalScrollbar;
    GUIStyle* m_horizontalScrollbarThumb;
    GUIStyle* m_horizontalScrollbarLeftButton;
    GUIStyle* m_horizontalScrollbarRightButton;
    GUIStyle* m_verticalScrollbar;
    GUIStyle* m_verticalScrollbarThumb;
    GUIStyle* m_verticalScrollbarUpButton;
    GUIStyle* m_verticalScrollbarDownButton;
    GUIStyle* m_ScrollView;
    qorvax::Array<GUIStyle*>* m_CustomStyles;
    GUISettings* m_Settings;
    qorvax::Dictionary<qorvax::String*, GUIStyle*>* m_Styles;
    static GUISkin* s_Current;
    static GUIStyle* s_ErrorStyle;
    static GUISkinChangedCallback* s_SkinChanged;

    void ctor();
    // The engine's message when the skin is loaded or enabled: refreshes the style table.
    void OnEnable();
    // Rebuilds the table after a slot, the font or the custom styles changed.
    void Apply();
    // Empty slots get new styles; the built-in names come first, custom styles replace them by name.
    void BuildStyleCache();

    // Slot index 0 to 19, in the order above.
    GUIStyle* GetSlot(int index);
    void SetSlot(int index, GUIStyle* style);

    Font* get_font() { return m_Font; }
    void set_font(Font* value);
    qorvax::Array<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    void set_customStyles(qorvax::Array<GUIStyle*>* value);
    GUISettings* get_settings() { return m_Settings; }
    GUIStyle* get_box() { return m_box; }
    void set_box(GUIStyle* v) { SetSlot(0, v); }
    GUIStyle* get_button() { return m_button; }
    void set_button(GUIStyle* v) { SetSlot(1, v); }
    GUIStyle* get_toggle() { return m_toggle; }
    void set_toggle(GUIStyle* v) { SetSlot(2, v); }
    GUIStyle* get_label() { return m_label; }
    void set_label(GUIStyle* v) { SetSlot(3, v); }
    GUIStyle* get_textField() { return m_textField; }
    void set_textField(GUIStyle* v) { SetSlot(4, v); }
    GUIStyle* get_textArea() { return m_textArea; }
    void set_textArea(GUIStyle* v) { SetSlot(5, v); }
    GUIStyle* get_window() { return m_window; }
    void set_window(GUIStyle* v) { SetSlot(6, v); }
    GUIStyle* get_horizontalSlider() { return m_horizontalSlider; }
    void set_horizontalSlider(GUIStyle* v) { SetSlot(7, v); }
    GUIStyle* get_horizontalSliderThumb() { return m_horizontalSliderThumb; }
    void set_horizontalSliderThumb(GUIStyle* v) { SetSlot(8, v); }
    GUIStyle* get_verticalSlider() { return m_verticalSlider; }
    void set_verticalSlider(GUIStyle* v) { SetSlot(9, v); }
    GUIStyle* get_verticalSliderThumb() { return m_verticalSliderThumb; }
    void set_verticalSliderThumb(GUIStyle* v) { SetSlot(10, v); }
    GUIStyle* get_horizontalScrollbar() { return m_horizontalScrollbar; }
    void set_horizontalScrollbar(GUIStyle* v) { SetSlot(11, v); }
    GUIStyle* get_horizontalScrollbarThumb() { return m_horizontalScrollbarThumb; }
    void set_horizontalScrollbarThumb(GUIStyle* v) { SetSlot(12, v); }
    GUIStyle* get_horizontalScrollbarLeftButton() { return m_horizontalScrollbarLeftButton; }
    void set_horizontalScrollbarLeftButton(GUIStyle* v) { SetSlot(13, v); }
    GUIStyle* get_horizontalScrollbarRightButton() { return m_horizontalScrollbarRightButton; }
    void set_horizontalScrollbarRightButton(GUIStyle* v) { SetSlot(14, v); }
    GUIStyle* get_verticalScrollbar() { return m_verticalScrollbar; }
    void set_verticalScrollbar(GUIStyle* v) { SetSlot(15, v); }
    GUIStyle* get_verticalScrollbarThumb() { return m_verticalScrollbarThumb; }
    void set_verticalScrollbarThumb(GUIStyle* v) { SetSlot(16, v); }
    GUIStyle* get_verticalScrollbarUpButton() { return m_verticalScrollbarUpButton; }
    void set_verticalScrollbarUpButton(GUIStyle* v) { SetSlot(17, v); }
    GUIStyle* get_verticalScrollbarDownButton() { return m_verticalScrollbarDownButton; }
    void set_verticalScrollbarDownButton(GUIStyle* v) { SetSlot(18, v); }
    GUIStyle* get_scrollView() { return m_ScrollView; }
    void set_scrollView(GUIStyle* v) { SetSlot(19, v); }

    // Null, after an error, for a destroyed skin; null for an unknown name.
    GUIStyle* FindStyle(qorvax::String* styleName);
    // An unknown name warns and gives the error style.
    GUIStyle* GetStyle(qorvax::String* styleName);
    void Activate();
    // The styles in table order.
    qorvax::Array<GUIStyle*>* GetStyles();

    static GUISkin* get_current() { return s_Current; }
    static GUIStyle* get_errorStyle();
    static GUISkinChangedCallback* get_skinChanged() { return s_SkinChanged; }
    static void set_skinChanged(GUISkinChangedCallback* value) { s_SkinChanged = value; }

    QORVAX_CLASS(GUISkin, ScriptableObject, "TovraEngine.dll", "TovraEngine", "GUISkin")
    {
        using Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Sealed();
        c.Field("m_Font", &GUISkin::m_Font, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_box", &GUISkin::m_box, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_button", &GUISkin::m_button, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_toggle", &GUISkin::m_toggle, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_label", &GUISkin::m_label, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_textField", &GUISkin::m_textField, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_textArea", &GUISkin::m_textArea, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_window", &GUISkin::m_window, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalSlider", &GUISkin::m_verticalSlider, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_ScrollView", &GUISkin::m_ScrollView, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_CustomStyles", &GUISkin::m_CustomStyles, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "customStyles");
        c.Field("m_Settings", &GUISkin::m_Settings, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Styles", &GUISkin::m_Styles, qorvax::kFieldPrivate);
        c.StaticField("s_Current", &GUISkin::s_Current, qorvax::kFieldPrivate);
        c.StaticField("s_ErrorStyle", &GUISkin::s_ErrorStyle, qorvax::kFieldPrivate);
        c.StaticField("m_SkinChanged", &GUISkin::s_SkinChanged, qorvax::kFieldPrivate);
        c.Constructor(&GUISkin::ctor);
        c.Method("OnEnable", &GUISkin::OnEnable);
        c.Property("font", &GUISkin::get_font, &GUISkin::set_font);
        c.Property("customStyles", &GUISkin::get_customStyles, &GUISkin::set_customStyles);
        c.Property("settings", &GUISkin::get_settings);
        c.Property("box", &GUISkin::get_box, &GUISkin::set_box);
        c.Property("button", &GUISkin::get_button, &GUISkin::set_button);
        c.Property("toggle", &GUISkin::get_toggle, &GUISkin::set_toggle);
        c.Property("label", &GUISkin::get_label, &GUISkin::set_label);
        c.Property("textField", &GUISkin::get_textField, &GUISkin::set_textField);
        c.Property("textArea", &GUISkin::get_textArea, &GUISkin::set_textArea);
        c.Property("window", &GUISkin::get_window, &GUISkin::set_window);
        c.Property("horizontalSlider", &GUISkin::get_horizontalSlider, &GUISkin::set_horizontalSlider);
        c.Property("horizontalSliderThumb", &GUISkin::get_horizontalSliderThumb, &GUISkin::set_horizontalSliderThumb);
        c.Property("verticalSlider", &GUISkin::get_verticalSlider, &GUISkin::set_verticalSlider);
        c.Property("verticalSliderThumb", &GUISkin::get_verticalSliderThumb, &GUISkin::set_verticalSliderThumb);
        c.Property("horizontalScrollbar", &GUISkin::get_horizontalScrollbar, &GUISkin::set_horizontalScrollbar);
        c.Property("horizontalScrollbarThumb", &GUISkin::get_horizontalScrollbarThumb,
                   &GUISkin::set_horizontalScrollbarThumb);
        c.Property("horizontalScrollbarLeftButton", &GUISkin::get_horizontalScrollbarLeftButton,
                   &GUISkin::set_horizontalScrollbarLeftButton);
        c.Property("horizontalScrollbarRightButton", &GUISkin::get_horizontalScrollbarRightButton,
                   &GUISkin::set_horizontalScrollbarRightButton);
        c.Property("verticalScrollbar", &GUISkin::get_verticalScrollbar, &GUISkin::set_verticalScrollbar);
        c.Property("verticalScrollbarThumb", &GUISkin::get_verticalScrollbarThumb, &GUISkin::set_verticalScrollbarThumb);
        c.Property("verticalScrollbarUpButton", &GUISkin::get_verticalScrollbarUpButton,
                   &GUISkin::set_verticalScrollbarUpButton);
        c.Property("verticalScrollbarDownButton", &GUISkin::get_verticalScrollbarDownButton,
                   &GUISkin::set_verticalScrollbarDownButton);
        c.Property("scrollView", &GUISkin::get_scrollView, &GUISkin::set_scrollView);
        c.Method("FindStyle", &GUISkin::FindStyle);
        c.Method("GetStyle", &GUISkin::GetStyle);
        c.Method("Activate", &GUISkin::Activate);
        c.Method("GetStyles", &GUISkin::GetStyles);
        c.Property("current", &GUISkin::get_current);
        c.Property("errorStyle", &GUISkin::get_errorStyle);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUISettings);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUISkinChangedCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUISkin);
