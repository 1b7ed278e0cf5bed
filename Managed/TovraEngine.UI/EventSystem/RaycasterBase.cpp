#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"

#include "Managed/TovraEngine.UI/EventSystem/RaycasterRegistry.h"
#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
void RaycasterBase::OnEnable()
{
    UIComponentBase::OnEnable();
    RaycasterRegistry::AddRaycaster(this);
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::RemoveRaycaster(this);
    UIComponentBase::OnDisable();
}

qorvax::String* RaycasterBase::ToString()
{
    return ApiString::Format("Name: {0} eventCamera: {1} sortOrderPriority: {2} renderOrderPriority: {3}",
                             {get_gameObject(), get_eventCamera(), qorvax::BoxValue(get_sortOrderPriority()),
                              qorvax::BoxValue(get_renderOrderPriority())});
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::RaycasterBase);
