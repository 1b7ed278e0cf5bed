#pragma once
// An event's calls: persistent ones (built from its stored listeners), run-time ones (added by
// code) and the list a raise runs, rebuilt only after a change.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Events/ListenerCalls.h"

namespace TovraEngine::Events
{
class ListenerCallList : public qorvax::Object
{
public:
    qorvax::List<ListenerCallBase*>* m_PersistentCalls;
    qorvax::List<ListenerCallBase*>* m_RuntimeCalls;
    qorvax::List<ListenerCallBase*>* m_ExecutingCalls;
    bool m_NeedsUpdate;

    void ctor();
    void AddPersistentCall(ListenerCallBase* call);
    void AddListener(ListenerCallBase* call);
    // Every run-time call bound to this target and method; persistent calls stay.
    void RemoveListener(qorvax::Object* target, qorvax::MethodInfo* method);
    void Clear();
    void ClearPersistentCalls();
    // Persistent calls first, then run-time ones, each in the order added. Calls added or removed
    // meanwhile take effect at the next raise.
    void Invoke(qorvax::Array<qorvax::Object*>* arguments);

    QORVAX_CLASS(ListenerCallList, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events", "ListenerCallList")
    {
        c.Field("m_PersistentCalls", &ListenerCallList::m_PersistentCalls, qorvax::kFieldPrivate);
        c.Field("m_RuntimeCalls", &ListenerCallList::m_RuntimeCalls, qorvax::kFieldPrivate);
        c.Field("m_ExecutingCalls", &ListenerCallList::m_ExecutingCalls, qorvax::kFieldPrivate);
        c.Field("m_NeedsUpdate", &ListenerCallList::m_NeedsUpdate, qorvax::kFieldPrivate);
        c.Constructor(&ListenerCallList::ctor);
        c.Method("AddPersistentCall", &ListenerCallList::AddPersistentCall);
        c.Method("AddListener", &ListenerCallList::AddListener);
        c.Method("RemoveListener", &ListenerCallList::RemoveListener);
        c.Method("Clear", &ListenerCallList::Clear);
        c.Method("ClearPersistentCalls", &ListenerCallList::ClearPersistentCalls);
        c.Method("Invoke", &ListenerCallList::Invoke);
    }
};
} // namespace TovraEngine::Events

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::ListenerCallList);
