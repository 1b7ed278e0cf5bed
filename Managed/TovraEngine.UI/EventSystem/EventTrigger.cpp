#include "Managed/TovraEngine.UI/EventSystem/EventTrigger.h"

namespace TovraEngine::UI
{
void EventTrigger::Execute(EventTriggerKind id, EventDataBase* eventData)
{
    qorvax::List<EventTriggerEntry*>* entries = get_triggers();
    const int32_t count = entries->get_Count();
    for (int32_t i = 0; i < count && i < entries->get_Count(); ++i)
    {
        EventTriggerEntry* entry = entries->get_Item(i);
        if (entry != nullptr && entry->eventID == id && entry->callback != nullptr) entry->callback->Invoke(eventData);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventTriggerEvent);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventTriggerEntry);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::EventTrigger);
