#include "Managed/TovraEngine.UI/EventSystem/EventData.h"

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
GameObject* SystemEventData::get_selectedObject()
{
    return Owner()->get_currentSelectedGameObject();
}

void SystemEventData::set_selectedObject(GameObject* value)
{
    Owner()->SetSelectedGameObject(value, this);
}

EventSystem* SystemEventData::Owner()
{
    if (m_EventSystem == nullptr) qorvax::RaiseNullReference("The event data has no event system.");
    return m_EventSystem;
}

void PointerEventData::ctor(EventSystem* eventSystem)
{
    SystemEventData::ctor(eventSystem);
    hovered = qorvax::New<qorvax::List<GameObject*>>();
    pointerId = -1;
    useDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    if (TovraEngine::Object::op_Equality(m_PointerPress, value)) return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

qorvax::String* PointerEventData::ToString()
{
    return ApiString::Format("position: {0}\ndelta: {1}\neligibleForClick: {2}\npointerEnter: {3}\n"
                             "pointerPress: {4}\nlastPress: {5}\npointerDrag: {6}\nuseDragThreshold: {7}\n"
                             "current raycast:\n{8}\npress raycast:\n{9}\n",
                             {position.ToString(), delta.ToString(), qorvax::BoxValue(eligibleForClick), pointerEnter,
                              m_PointerPress, lastPress, pointerDrag, qorvax::BoxValue(useDragThreshold),
                              pointerCurrentRaycast.ToString(), pointerPressRaycast.ToString()});
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventDataBase);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::SystemEventData);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::MoveEventData);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::PointerEventData);
