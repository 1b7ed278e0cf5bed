// The list of behaviours with "OnRenderObject" and its pass, which the camera render runs through
// its services slot after each camera has drawn.
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"

BehaviourList& GetRenderObjectBehaviours()
{
    static BehaviourList s_List;
    return s_List;
}

void CallOnRenderObjectBehaviours()
{
    BehaviourList& list = GetRenderObjectBehaviours();
    if (list.empty())
        return;
    // A script may enable, disable or destroy behaviours while the pass runs: walk a copy of the
    // identifiers and take only those still listed.
    std::vector<int> ids;
    for (BehaviourListNode* node = list.head.next; node != &list.head; node = node->next)
        ids.push_back(node->behaviour->GetInstanceID());
    for (int id : ids)
    {
        QorvaxBehaviour* behaviour = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(id));
        if (behaviour != nullptr && behaviour->IsInRenderObjectList())
            behaviour->CallOnRenderObject();
    }
}

namespace
{
void InvokeOnRenderObject(Camera&)
{
    CallOnRenderObjectBehaviours();
}

void InstallRenderObjectCalls(void*)
{
    if (GetCameraRenderServices().invokeOnRenderObject == nullptr)
        GetCameraRenderServices().invokeOnRenderObject = &InvokeOnRenderObject;
}

void UninstallRenderObjectCalls(void*)
{
    if (GetCameraRenderServices().invokeOnRenderObject == &InvokeOnRenderObject)
        GetCameraRenderServices().invokeOnRenderObject = nullptr;
}

InitCleanupRegistrar gRenderObjectCallsRegistrar(&InstallRenderObjectCalls, &UninstallRenderObjectCalls);
} // namespace
