#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"

#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
void EventSystem::SetSelectedGameObject(GameObject* selected, EventDataBase* pointer)
{
    if (m_SelectionGuard)
    {
        Debug::LogError(ApiString::Format("Attempting to select {0} while already selecting an object.", {selected}));
        return;
    }
    m_SelectionGuard = true;
    if (TovraEngine::Object::op_Equality(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    EventExecutor::Execute(m_CurrentSelected, pointer, EventExecutor::get_deselectHandler());
    m_CurrentSelected = selected;
    EventExecutor::Execute(m_CurrentSelected, pointer, EventExecutor::get_selectHandler());
    m_SelectionGuard = false;
}
} // namespace TovraEngine::UI
