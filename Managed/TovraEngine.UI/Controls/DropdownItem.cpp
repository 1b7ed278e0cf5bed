#include "Managed/TovraEngine.UI/Controls/DropdownItem.h"

#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"

namespace TovraEngine::UI
{
void DropdownItem::OnPointerEnter(PointerEventData*)
{
    EventSystem* system = EventSystem::get_current();
    if (system != nullptr) system->SetSelectedGameObject(get_gameObject());
}

void DropdownItem::OnCancel(EventDataBase*)
{
    Dropdown* dropdown = GetComponentInParent<Dropdown>();
    if (!Object::op_Equality(dropdown, nullptr)) dropdown->Close();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::DropdownItem);
