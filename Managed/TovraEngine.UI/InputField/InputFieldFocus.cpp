// How the input field gains and loses focus, follows the on-screen keyboard, blinks its caret and
// answers the pointer.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

#include <cmath>
#include <string>

#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
bool InputField::EditsInPlace()
{
    return !TouchScreenKeyboard::get_supportedOnPlatform();
}

void InputField::RequestFocus()
{
    if (Object::op_Equality(m_TextView, nullptr) || Object::op_Equality(m_TextView->get_font(), nullptr) ||
        !IsActive() || !IsInteractable())
        return;
    if (get_isFocused() && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    m_ActivateNextUpdate = true;
}

void InputField::OnSelect(EventDataBase* eventData)
{
    Selectable::OnSelect(eventData);
    if (int32_t(Application::get_platform()) != 31) RequestFocus();
}

void InputField::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    RequestFocus();
}

void InputField::OnSubmit(EventDataBase*)
{
    if (!IsActive() || !IsInteractable() || get_isFocused()) return;
    m_ActivateNextUpdate = true;
}

void InputField::OnDeselect(EventDataBase* eventData)
{
    EndEditing();
    Selectable::OnDeselect(eventData);
}

void InputField::ApplyTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::ApplyTransition(state, instant);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr) m_Text = qorvax::StringNew("");
    m_DrawStart = 0;
    m_DrawEnd = TextLength();
    if (Object::op_Inequality(m_CaretRenderer, nullptr))
        m_CaretRenderer->SetMaterial(Graphic::DefaultGraphicMaterial(), Graphic::s_WhiteTexture);
    if (Object::op_Inequality(m_TextView, nullptr))
    {
        qorvax::Class* self = qorvax::ClassOf<InputField>();
        m_TextView->AddVerticesDirtyListener(Events::NewEventCallback<>(this, self->GetMethod("QueueCaretRebuild")));
        m_TextView->AddVerticesDirtyListener(Events::NewEventCallback<>(this, self->GetMethod("RefreshLabel")));
    }
    RefreshLabel();
}

void InputField::OnDisable()
{
    m_BlinkCoroutine = nullptr;
    EndEditing();
    if (Object::op_Inequality(m_TextView, nullptr))
    {
        qorvax::Class* self = qorvax::ClassOf<InputField>();
        m_TextView->RemoveVerticesDirtyListener(Events::NewEventCallback<>(this, self->GetMethod("QueueCaretRebuild")));
        m_TextView->RemoveVerticesDirtyListener(Events::NewEventCallback<>(this, self->GetMethod("RefreshLabel")));
    }
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    if (Object::op_Inequality(m_CaretRenderer, nullptr)) m_CaretRenderer->Clear();
    if (Object::op_Inequality(m_CaretMesh, nullptr)) Object::DestroyImmediate(m_CaretMesh);
    m_CaretMesh = nullptr;
    Selectable::OnDisable();
}

void InputField::OpenKeyboard()
{
    if (Input::get_touchSupported()) TouchScreenKeyboard::set_hideInput(get_hideMobileInput());
    if (m_InputType == InputType::Password)
        m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true);
    else
        m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, m_InputType == InputType::AutoCorrect,
                                               get_multiLine());
    MoveToEnd(false);
}

void InputField::BeginEditing()
{
    EventSystem* system = EventSystem::get_current();
    if (system == nullptr) return;
    if (Object::op_Inequality(system->get_currentSelectedGameObject(), get_gameObject()))
        system->SetSelectedGameObject(get_gameObject());
    if (TouchScreenKeyboard::get_supportedOnPlatform())
        OpenKeyboard();
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAll();
    }
    m_AllowInput = true;
    m_TextBeforeEditing = m_Text;
    m_WasCanceled = false;
    ResetCaretBlink();
    RefreshLabel();
}

void InputField::LateUpdate()
{
    if (m_ActivateNextUpdate)
    {
        m_ActivateNextUpdate = false;
        if (!get_isFocused())
        {
            BeginEditing();
            return;
        }
    }
    if (EditsInPlace() || !get_isFocused()) return;
    SyncCaretRect();
    if (m_Keyboard == nullptr || !m_Keyboard->get_active())
    {
        if (m_Keyboard != nullptr)
        {
            if (!m_ReadOnly) set_text(m_Keyboard->get_text());
            if (m_Keyboard->get_wasCanceled()) m_WasCanceled = true;
        }
        OnDeselect(nullptr);
        return;
    }
    SyncFromKeyboard();
    if (m_Keyboard != nullptr && m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled()) m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// Whatever the keyboard holds is outside input: it is validated character by character, a line
// feed ends a multi-line-submit field with what came before it, and the result is cut to the limit.
void InputField::SyncFromKeyboard()
{
    qorvax::String* typed = m_Keyboard->get_text();
    if (typed == nullptr) typed = qorvax::StringNew("");
    if (qorvax::StringEquals(m_Text, typed)) return;
    if (m_ReadOnly)
    {
        m_Keyboard->set_text(m_Text);
        return;
    }
    const bool validates = m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None;
    // As when the whole text is replaced: the caret stands at the end, so that a rule asking
    // whether it is at the start (the minus sign) judges the position being rebuilt.
    m_CaretPosition = m_SelectionPosition = qorvax::StringLength(typed);
    std::u16string built;
    bool submitted = false;
    const char16_t* chars = qorvax::StringChars(typed);
    for (int32_t i = 0; i < qorvax::StringLength(typed) && !submitted; ++i)
    {
        char16_t c = chars[i];
        if (c == u'\r' || c == 3) c = u'\n';
        if (validates) c = ValidateChar(qorvax::StringNew(std::u16string_view(built)), int32_t(built.size()), c);
        submitted = m_LineType == LineType::MultiLineSubmit && c == u'\n';
        if (c != 0 && !submitted) built += c;
    }
    if (m_CharacterLimit > 0 && int32_t(built.size()) > m_CharacterLimit) built.resize(size_t(m_CharacterLimit));
    qorvax::String* kept = qorvax::StringNew(std::u16string_view(built));
    const bool changed = !qorvax::StringEquals(m_Text, kept);
    m_Text = kept;
    m_CaretPosition = m_SelectionPosition = TextLength();
    if (!qorvax::StringEquals(kept, typed)) m_Keyboard->set_text(kept);
    if (changed) RaiseValueChanged();
    if (submitted)
    {
        OnDeselect(nullptr);
        return;
    }
    RefreshLabel();
}

void InputField::EndEditing()
{
    if (!get_isFocused()) return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (Object::op_Inequality(m_Placeholder, nullptr)) m_Placeholder->set_enabled(TextLength() == 0);
    if (Object::op_Inequality(m_TextView, nullptr) && IsInteractable())
    {
        if (m_WasCanceled) set_text(m_TextBeforeEditing);
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        m_CaretPosition = m_SelectionPosition = 0;
        RaiseEndEdit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    QueueCaretRebuild();
}

void InputField::ResetCaretBlink()
{
    if (!get_isFocused()) return;
    m_CaretVisible = true;
    m_BlinkStartTime = Time::get_unscaledTime();
    StartCaretBlink();
}

void InputField::StartCaretBlink()
{
    if (!get_isFocused()) return;
    if (m_CaretBlinkRate > 0)
    {
        if (m_BlinkCoroutine == nullptr) m_BlinkCoroutine = StartCoroutine_Auto(qorvax::New<InputFieldCaretBlink>(this));
    }
    else
        m_CaretVisible = true;
}

bool InputFieldCaretBlink::MoveNext()
{
    InputField* field = m_Field;
    switch (state)
    {
    case 0:
        field->m_CaretVisible = true;
        current = nullptr;
        state = 1;
        return true;
    case 1: break;
    default: return false;
    }
    if (field->get_isFocused() && field->m_CaretBlinkRate > 0)
    {
        const float period = 1 / field->m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - field->m_BlinkStartTime, period) < period / 2;
        if (visible != field->m_CaretVisible)
        {
            field->m_CaretVisible = visible;
            if (!field->HasSelection()) field->QueueCaretRebuild();
        }
        current = nullptr;
        return true;
    }
    field->m_BlinkCoroutine = nullptr;
    state = -1;
    return false;
}

bool InputField::CanDragSelect(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left &&
           Object::op_Inequality(m_TextView, nullptr) && m_Keyboard == nullptr;
}

Vector2 InputField::PointerInTextSpace(PointerEventData* eventData)
{
    Vector2 local{0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextView->get_rectTransform(), eventData->position,
                                                             eventData->get_pressEventCamera(), local);
    return local;
}

void InputField::OnPointerDown(PointerEventData* eventData)
{
    if (!CanDragSelect(eventData)) return;
    if (EventSystem* system = EventSystem::get_current()) system->SetSelectedGameObject(get_gameObject(), eventData);
    const bool hadFocus = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    if (!EditsInPlace() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocus)
    {
        const int32_t index = CharIndexAt(PointerInTextSpace(eventData)) + m_DrawStart;
        set_anchorWithComposition(index);
        set_focusWithComposition(index);
    }
    RefreshLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(PointerEventData* eventData)
{
    if (CanDragSelect(eventData)) m_UpdatingDrag = true;
}

void InputField::OnEndDrag(PointerEventData* eventData)
{
    if (CanDragSelect(eventData)) m_UpdatingDrag = false;
}

void InputField::OnDrag(PointerEventData* eventData)
{
    if (!CanDragSelect(eventData)) return;
    set_focusWithComposition(CharIndexAt(PointerInTextSpace(eventData)) + m_DrawStart);
    QueueCaretRebuild();
    m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(
        m_TextView->get_rectTransform(), eventData->position, eventData->get_pressEventCamera());
    if (m_DragOutside && m_DragCoroutine == nullptr)
        m_DragCoroutine = StartCoroutine_Auto(qorvax::New<InputFieldDragSelection>(this, eventData));
    eventData->Use();
}

bool InputFieldDragSelection::MoveNext()
{
    InputField* field = m_Field;
    if (state < 0) return false;
    if (!field->m_UpdatingDrag || !field->m_DragOutside)
    {
        field->m_DragCoroutine = nullptr;
        state = -1;
        return false;
    }
    Vector2 local{0, 0};
    RectTransform* textRect = field->m_TextView->get_rectTransform();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, m_EventData->position,
                                                             m_EventData->get_pressEventCamera(), local);
    const Rect rect = textRect->get_rect();
    if (field->get_multiLine())
    {
        if (local.y > rect.get_yMax())
            field->CaretUp(true, true);
        else if (local.y < rect.get_yMin())
            field->CaretDown(true, true);
    }
    else if (local.x < rect.get_xMin())
        field->CaretLeft(true, false);
    else if (local.x > rect.get_xMax())
        field->CaretRight(true, false);
    field->RefreshLabel();
    current = qorvax::New<WaitForSeconds>(field->get_multiLine() ? 0.1f : 0.05f);
    state = 1;
    return true;
}
} // namespace TovraEngine::UI
