#pragma once
// Every enabled raycaster, in the order they were enabled; the event system's raycast walks it.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"

namespace TovraEngine::UI
{
class RaycasterRegistry : public qorvax::Object
{
public:
    static inline qorvax::List<RaycasterBase*>* s_Raycasters = nullptr;

    static void AddRaycaster(RaycasterBase* raycaster)
    {
        if (!GetRaycasters()->Contains(raycaster)) GetRaycasters()->Add(raycaster);
    }
    static void RemoveRaycaster(RaycasterBase* raycaster) { GetRaycasters()->Remove(raycaster); }
    // The list itself: readers must not change it.
    static qorvax::List<RaycasterBase*>* GetRaycasters()
    {
        if (s_Raycasters == nullptr) s_Raycasters = qorvax::New<qorvax::List<RaycasterBase*>>();
        return s_Raycasters;
    }

    QORVAX_CLASS(RaycasterRegistry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "RaycasterRegistry")
    {
        c.Abstract();
        c.Sealed();
        c.StaticField("s_Raycasters", &RaycasterRegistry::s_Raycasters, qorvax::kFieldPrivate);
        c.Method("AddRaycaster", &RaycasterRegistry::AddRaycaster);
        c.Method("RemoveRaycaster", &RaycasterRegistry::RemoveRaycaster);
        c.Method("GetRaycasters", &RaycasterRegistry::GetRaycasters);
    }
};
} // namespace TovraEngine::UI
