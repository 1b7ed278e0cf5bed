#include "Managed/TovraEngine.UI/Controls/Button.h"

#include "Managed/TovraEngine/Time.h"

namespace TovraEngine::UI
{
bool ButtonSubmitFlash::MoveNext()
{
    switch (state)
    {
    case 0:
        m_FadeTime = m_Button->get_colors().m_FadeDuration;
        m_ElapsedTime = 0;
        break;
    case 1: break;
    default: return false;
    }
    if (m_ElapsedTime < m_FadeTime)
    {
        m_ElapsedTime += Time::get_unscaledDeltaTime();
        current = nullptr;
        state = 1;
        return true;
    }
    m_Button->ApplyTransition(m_Button->get_selectionState(), false);
    state = -1;
    return false;
}

void Button::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left) return;
    FireClick();
}

// Each flash ends by showing the state current at its end, so a second submit needs no cancel.
void Button::OnSubmit(EventDataBase*)
{
    FireClick();
    if (!IsActive() || !IsInteractable()) return;
    ApplyTransition(SelectionState::Pressed, false);
    StartCoroutine_Auto(qorvax::New<ButtonSubmitFlash>(this));
}

void Button::FireClick()
{
    if (!IsActive() || !IsInteractable()) return;
    m_OnClick->Invoke();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ButtonClickEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::ButtonSubmitFlash);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Button);
