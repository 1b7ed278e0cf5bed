#pragma once
// The base of every raycaster: turns a pointer position into hits for the event system, and takes
// part in raycasts while it is enabled.
#include <cstdint>
#include <limits>

#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/UIRaycastResult.h"
#include "Managed/TovraEngine/Camera.h"

namespace TovraEngine::UI
{
class PointerEventData;

class RaycasterBase : public UIComponentBase
{
public:
    // Appends this raycaster's hits to the list.
    virtual void Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList) = 0;
    // The camera the pointer positions refer to; none for screen-space overlay canvases.
    virtual Camera* get_eventCamera() = 0;
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    virtual int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }

    void OnEnable() override;
    void OnDisable() override;
    qorvax::String* ToString() override;

    QORVAX_CLASS(RaycasterBase, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "RaycasterBase")
    {
        c.Abstract();
        c.VirtualMethod("Raycast", &RaycasterBase::Raycast);
        c.VirtualMethod("get_eventCamera", &RaycasterBase::get_eventCamera);
        c.VirtualMethod("get_priority", &RaycasterBase::get_priority)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Please use sortOrderPriority and renderOrderPriority");
        c.VirtualMethod("get_sortOrderPriority", &RaycasterBase::get_sortOrderPriority);
        c.VirtualMethod("get_renderOrderPriority", &RaycasterBase::get_renderOrderPriority);
        c.Property("eventCamera", &RaycasterBase::get_eventCamera);
        c.Property("priority", &RaycasterBase::get_priority);
        c.Property("sortOrderPriority", &RaycasterBase::get_sortOrderPriority);
        c.Property("renderOrderPriority", &RaycasterBase::get_renderOrderPriority);
        c.VirtualMethod("OnEnable", &RaycasterBase::OnEnable);
        c.VirtualMethod("OnDisable", &RaycasterBase::OnDisable);
        c.VirtualMethod("ToString", &RaycasterBase::ToString);
    }
};
} // namespace TovraEngine::UI

#include "Managed/TovraEngine.UI/EventSystem/EventData.h"

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::RaycasterBase);
