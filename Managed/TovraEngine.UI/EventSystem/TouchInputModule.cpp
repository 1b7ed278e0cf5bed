#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"

#include <string>

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    const Vector3 position = Input::get_mousePosition();
    m_MousePosition = Vector2{position.x, position.y};
}

bool TouchInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!PointerInputModule::ShouldActivateModule()) return false;
    if (m_ForceModuleActive) return true;
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) ||
               Vector2::op_Subtraction(m_MousePosition, m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    return Input::get_touchCount() > 0;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    MouseButtonEvent* leftPressData = GetMousePointerEventData(0)->GetButtonState(PointerButton::Left)->m_EventData;
    PointerEventData* pointer = leftPressData->buttonData;
    if (leftPressData->PressedThisFrame()) pointer->delta = Vector2::get_zero();
    ProcessTouchPress(pointer, leftPressData->PressedThisFrame(), leftPressData->ReleasedThisFrame());
    // A mouse that is not held neither hovers nor drags.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(pointer);
        ProcessDrag(pointer);
    }
}

void TouchInputModule::DeactivateModule()
{
    PointerInputModule::DeactivateModule();
    ClearSelection();
}

qorvax::String* TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked\n" : "Input: Touch\n";
    if (UseFakeInput())
    {
        if (PointerEventData* pointer = GetLastPointerEventData(kMouseLeftId))
            text += qorvax::StringToUTF8(pointer->ToString());
    }
    else
        m_PointerData->ForEach([&text](int32_t id, PointerEventData* record) {
            text += std::to_string(id) + ": " + qorvax::StringToUTF8(record->ToString()) + "\n";
        });
    return qorvax::StringNew(text);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::TouchInputModule);
