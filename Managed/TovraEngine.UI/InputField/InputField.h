#pragma once
// The selectable control that edits one string. It drives a text graphic with the part of the
// string that fits, edits in place from the GUI's key events or, where the device has one, in the
// on-screen keyboard, and draws its caret or selection on a caret object of its own.
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputFieldTypes.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/Input.h"

namespace TovraEngine::UI
{
class VertexHelper;

class InputField : public Selectable,
                   public UpdateSelectedHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public PointerClickHandler,
                   public SubmitHandler,
                   public IRebuildElement
{
public:
    // Where a word ends for word-wise caret moves; made on first use.
    static inline qorvax::Array<char16_t>* s_WordSeparators = nullptr;

    static constexpr const char16_t* kDecimalMarker = u".";
    static constexpr const char16_t* kApostropheMarker = u"'";
    static constexpr const char16_t* kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
    static constexpr const char* kSelectAllCommand = "Select All";
    static constexpr const char* kCaretObjectSuffix = " Caret";

    // Stored settings.
    Text* m_TextView;
    Graphic* m_Placeholder;
    InputContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    TouchScreenKeyboardType m_KeyboardType;
    LineType m_LineType;
    bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    EndEditEvent* m_OnEndEdit;
    ValueChangedEvent* m_OnValueChanged;
    ValidateInputHandler* m_OnValidateInput;
    Color m_CaretColor;
    bool m_CustomCaretColor;
    Color m_SelectionColor;
    qorvax::String* m_Text;
    float m_CaretBlinkRate;
    int32_t m_CaretWidth;
    bool m_ReadOnly;

    // Run-time state.
    TouchScreenKeyboard* m_Keyboard;
    int32_t m_CaretPosition;
    int32_t m_SelectionPosition;
    RectTransform* m_CaretRect;
    CanvasRenderer* m_CaretRenderer;
    Mesh* m_CaretMesh;
    qorvax::Array<UIVertex>* m_CaretVertices;
    TextGenerator* m_InputGenerator;
    bool m_FontCallbackGuard;
    bool m_AllowInput;
    bool m_ActivateNextUpdate;
    bool m_UpdatingDrag;
    bool m_DragOutside;
    bool m_CaretVisible;
    Coroutine* m_BlinkCoroutine;
    float m_BlinkStartTime;
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    Coroutine* m_DragCoroutine;
    qorvax::String* m_TextBeforeEditing;
    bool m_WasCanceled;
    bool m_HasDoneFocusTransition;
    Event* m_EventRecord;

    void ctor();

    // Settings (InputFieldSettings.cpp).
    Text* get_textView() { return m_TextView; }
    void set_textView(Text* value) { PropertySetHelper::SetClass(m_TextView, value); }
    Graphic* get_placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value) { PropertySetHelper::SetClass(m_Placeholder, value); }
    qorvax::String* get_text() { return m_Text; }
    void set_text(qorvax::String* value);
    InputContentType get_contentType() { return m_ContentType; }
    void set_contentType(InputContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    CharacterValidation get_validation() { return m_CharacterValidation; }
    void set_validation(CharacterValidation value);
    int32_t get_characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    int32_t get_caretWidth() { return m_CaretWidth; }
    void set_caretWidth(int32_t value);
    bool get_customCaretColor() { return m_CustomCaretColor; }
    void set_customCaretColor(bool value);
    // The text's own colour unless a custom one is asked for.
    Color get_caretColor();
    void set_caretColor(Color value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    bool get_readOnly() { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    // The stored flag only where the device shows a text box of its own; hidden everywhere else.
    bool get_hideMobileInput();
    void set_hideMobileInput(bool value) { m_HideMobileInput = value; }
    EndEditEvent* get_onEndEdit() { return m_OnEndEdit; }
    void set_onEndEdit(EndEditEvent* value) { PropertySetHelper::SetClass(m_OnEndEdit, value); }
    ValueChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ValueChangedEvent* value) { PropertySetHelper::SetClass(m_OnValueChanged, value); }
    ValidateInputHandler* get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(ValidateInputHandler* value) { PropertySetHelper::SetClass(m_OnValidateInput, value); }
    bool get_multiLine() { return m_LineType != LineType::SingleLine; }
    bool get_isFocused() { return m_AllowInput; }
    bool get_wasCanceled() { return m_WasCanceled; }
    int32_t get_cursorIndex() { return m_SelectionPosition + CompositionLength(); }
    void set_cursorIndex(int32_t value);
    int32_t get_anchorIndex() { return m_CaretPosition + CompositionLength(); }
    void set_anchorIndex(int32_t value);
    int32_t get_focusIndex() { return m_SelectionPosition + CompositionLength(); }
    void set_focusIndex(int32_t value);
    Vector2 ScreenPointToTextLocal(Vector2 screen);

    void ApplyContentPreset();
    char16_t Validate(qorvax::String* text, int32_t pos, char16_t ch);
    // The validation hook, else Validate when a validation is set, else the character itself.
    char16_t ValidateChar(qorvax::String* text, int32_t pos, char16_t ch);
    void RaiseValueChanged();
    void RaiseEndEdit();

    // Focus and editing (InputFieldEditing.cpp).
    bool EditsInPlace();
    void RequestFocus();
    void BeginEditing();
    void EndEditing();
    void DeactivateInputField() { EndEditing(); }
    void LateUpdate();
    void SyncFromKeyboard();
    EditState HandleKey(Event* event);
    void AppendText(qorvax::String* input);
    void AppendChar(char16_t input);
    void InsertChar(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    qorvax::String* SelectedText();
    void SelectAll();
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void CaretLeft(bool shift, bool word);
    void CaretRight(bool shift, bool word);
    void CaretUp(bool shift, bool toFirst);
    void CaretDown(bool shift, bool toLast);
    int32_t NextWordStart();
    int32_t PrevWordStart();
    bool CanShowChar(char16_t c);
    static qorvax::String* get_copyBuffer();
    static void set_copyBuffer(qorvax::String* value);
    void RefreshLabelNow() { RefreshLabel(); }
    bool HasSelection() { return m_CaretPosition != m_SelectionPosition; }
    int32_t get_anchorWithComposition() { return m_CaretPosition + CompositionLength(); }
    void set_anchorWithComposition(int32_t value) { m_CaretPosition = ClampToText(value); }
    int32_t get_focusWithComposition() { return m_SelectionPosition + CompositionLength(); }
    void set_focusWithComposition(int32_t value) { m_SelectionPosition = ClampToText(value); }
    void ResetCaretBlink();
    void StartCaretBlink();
    bool CanDragSelect(PointerEventData* eventData);

    void OnEnable() override;
    void OnDisable() override;
    void ApplyTransition(SelectionState state, bool instant) override;
    void OnSelect(EventDataBase* eventData) override;
    void OnDeselect(EventDataBase* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerClick(PointerEventData* eventData) override;
    void OnSubmit(EventDataBase* eventData) override;
    void OnUpdateSelected(EventDataBase* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;

    // Label window and caret (InputFieldLabel.cpp, InputFieldCaret.cpp).
    TextGenerator* InputGenerator();
    void RefreshLabel();
    void ScrollToCaret(int32_t caret);
    void QueueCaretRebuild() { CanvasRebuildRegistry::RegisterForGraphicRebuild(this); }
    static int32_t LineOfChar(int32_t charIndex, TextGenerator* generator);
    static int32_t LineStartIndex(TextGenerator* generator, int32_t line);
    static int32_t LineEndIndex(TextGenerator* generator, int32_t line);
    int32_t LineAt(Vector2 point, TextGenerator* generator);
    int32_t CharIndexAt(Vector2 point);
    int32_t IndexOneLineUp(int32_t position, bool toFirst);
    int32_t IndexOneLineDown(int32_t position, bool toLast);
    bool SelectionInView();
    void SyncCaretRect();
    void RebuildCaretMesh();
    void FillCaretMesh(Mesh* mesh);
    void BuildCaretQuad(VertexHelper* helper, Vector2 offset);
    void BuildSelectionQuads(VertexHelper* helper, Vector2 offset);

    void Rebuild(RebuildStage stage) override;
    Transform* ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    QORVAX_CLASS(InputField, Selectable, "TovraEngine.UI.dll", "TovraEngine.UI", "InputField")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    static int32_t CompositionLength();
    int32_t ClampToText(int32_t value);
    // After the text changed: both ends of the selection within it.
    void ClampCaretAndSelection();
    int32_t TextLength() { return qorvax::StringLength(m_Text); }
    // Stores a setting; when it changed, a field with a preset becomes custom (the line type keeps
    // the presets that leave it alone).
    template <class T> void SetAndMakeCustom(T& field, T value, bool keepFreeLinePresets);
    void OpenKeyboard();
    qorvax::Array<char16_t>* WordSeparators();
    bool IsSelectAllCommand(Event* event);
    Vector2 PointerInTextSpace(PointerEventData* eventData);
    void ReplaceText(qorvax::String* text) { m_Text = text; }
};

// Shows and hides the caret at the blink rate, counted on unscaled time from the last move.
class InputFieldCaretBlink : public qorvax::Iterator
{
public:
    InputField* m_Field;

    void ctor(InputField* field) { m_Field = field; }
    bool MoveNext() override;

    QORVAX_CLASS(InputFieldCaretBlink, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI", "InputFieldCaretBlink")
    {
        c.Field("m_Field", &InputFieldCaretBlink::m_Field, qorvax::kFieldPrivate);
        c.Constructor(&InputFieldCaretBlink::ctor);
        c.VirtualMethod("MoveNext", &InputFieldCaretBlink::MoveNext);
    }
};

// While a drag selection is held outside the text, moves the selection's end a step at a time.
class InputFieldDragSelection : public qorvax::Iterator
{
public:
    InputField* m_Field;
    PointerEventData* m_EventData;

    void ctor(InputField* field, PointerEventData* eventData)
    {
        m_Field = field;
        m_EventData = eventData;
    }
    bool MoveNext() override;

    QORVAX_CLASS(InputFieldDragSelection, qorvax::Iterator, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "InputFieldDragSelection")
    {
        c.Field("m_Field", &InputFieldDragSelection::m_Field, qorvax::kFieldPrivate);
        c.Field("m_EventData", &InputFieldDragSelection::m_EventData, qorvax::kFieldPrivate);
        c.Constructor(&InputFieldDragSelection::ctor);
        c.VirtualMethod("MoveNext", &InputFieldDragSelection::MoveNext);
    }
};
} // namespace TovraEngine::UI

#include "Managed/TovraEngine.UI/InputField/InputFieldDescribe.h"
