#pragma once
// The mouse as a pointer module sees it in one frame: for each button, how it changed and the
// button's pointer record.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"

namespace TovraEngine::UI
{
class MouseButtonEvent : public qorvax::Object
{
public:
    FramePressState buttonState;
    PointerEventData* buttonData;

    void ctor() {}
    bool PressedThisFrame()
    {
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame()
    {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }

    QORVAX_CLASS(MouseButtonEvent, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "MouseButtonEvent")
    {
        c.Field("buttonState", &MouseButtonEvent::buttonState);
        c.Field("buttonData", &MouseButtonEvent::buttonData);
        c.Constructor(&MouseButtonEvent::ctor);
        c.Method("PressedThisFrame", &MouseButtonEvent::PressedThisFrame);
        c.Method("ReleasedThisFrame", &MouseButtonEvent::ReleasedThisFrame);
    }
};

class PointerButtonState : public qorvax::Object
{
public:
    PointerButton m_Button;
    MouseButtonEvent* m_EventData;

    void ctor() {}
    PointerButton get_button() { return m_Button; }
    void set_button(PointerButton value) { m_Button = value; }
    MouseButtonEvent* get_eventData() { return m_EventData; }
    void set_eventData(MouseButtonEvent* value) { m_EventData = value; }

    QORVAX_CLASS(PointerButtonState, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "PointerButtonState")
    {
        c.Field("m_Button", &PointerButtonState::m_Button, qorvax::kFieldPrivate);
        c.Field("m_EventData", &PointerButtonState::m_EventData, qorvax::kFieldPrivate);
        c.Constructor(&PointerButtonState::ctor);
        c.Property("button", &PointerButtonState::get_button, &PointerButtonState::set_button);
        c.Property("eventData", &PointerButtonState::get_eventData, &PointerButtonState::set_eventData);
    }
};

class MousePointerState : public qorvax::Object
{
public:
    // One entry per button, in the order the buttons were first asked for.
    qorvax::List<PointerButtonState*>* m_TrackedButtons;

    void ctor() { m_TrackedButtons = qorvax::New<qorvax::List<PointerButtonState*>>(); }
    bool AnyPressesThisFrame()
    {
        for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
            if (m_TrackedButtons->get_Item(i)->m_EventData->PressedThisFrame()) return true;
        return false;
    }
    bool AnyReleasesThisFrame()
    {
        for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
            if (m_TrackedButtons->get_Item(i)->m_EventData->ReleasedThisFrame()) return true;
        return false;
    }
    // The button's entry, made and appended on first use.
    PointerButtonState* GetButtonState(PointerButton button)
    {
        for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
            if (m_TrackedButtons->get_Item(i)->m_Button == button) return m_TrackedButtons->get_Item(i);
        auto* tracked = qorvax::New<PointerButtonState>();
        tracked->m_Button = button;
        tracked->m_EventData = qorvax::New<MouseButtonEvent>();
        m_TrackedButtons->Add(tracked);
        return tracked;
    }
    void SetButtonState(PointerButton button, FramePressState stateForMouseButton, PointerEventData* data)
    {
        MouseButtonEvent* toModify = GetButtonState(button)->m_EventData;
        toModify->buttonState = stateForMouseButton;
        toModify->buttonData = data;
    }

    QORVAX_CLASS(MousePointerState, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "MousePointerState")
    {
        c.Field("m_TrackedButtons", &MousePointerState::m_TrackedButtons, qorvax::kFieldPrivate);
        c.Constructor(&MousePointerState::ctor);
        c.Method("AnyPressesThisFrame", &MousePointerState::AnyPressesThisFrame);
        c.Method("AnyReleasesThisFrame", &MousePointerState::AnyReleasesThisFrame);
        c.Method("GetButtonState", &MousePointerState::GetButtonState);
        c.Method("SetButtonState", &MousePointerState::SetButtonState);
    }
};
} // namespace TovraEngine::UI
