#include "Managed/TovraEngine/Events/ListenerCallList.h"

namespace TovraEngine::Events
{
void ListenerCallList::ctor()
{
    m_PersistentCalls = qorvax::New<qorvax::List<ListenerCallBase*>>();
    m_RuntimeCalls = qorvax::New<qorvax::List<ListenerCallBase*>>();
    m_ExecutingCalls = qorvax::New<qorvax::List<ListenerCallBase*>>();
    m_NeedsUpdate = true;
}

void ListenerCallList::AddPersistentCall(ListenerCallBase* call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::AddListener(ListenerCallBase* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void ListenerCallList::RemoveListener(qorvax::Object* target, qorvax::MethodInfo* method)
{
    auto* toRemove = qorvax::New<qorvax::List<ListenerCallBase*>>();
    for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
        if (m_RuntimeCalls->get_Item(i)->Find(target, method))
            toRemove->Add(m_RuntimeCalls->get_Item(i));
    int32_t kept = 0;
    for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
    {
        ListenerCallBase* call = m_RuntimeCalls->get_Item(i);
        if (!toRemove->Contains(call)) m_RuntimeCalls->set_Item(kept++, call);
    }
    while (m_RuntimeCalls->get_Count() > kept)
        m_RuntimeCalls->RemoveAt(m_RuntimeCalls->get_Count() - 1);
    m_NeedsUpdate = true;
}

void ListenerCallList::Clear()
{
    m_RuntimeCalls->Clear();
    m_NeedsUpdate = true;
}

void ListenerCallList::ClearPersistentCalls()
{
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

void ListenerCallList::Invoke(qorvax::Array<qorvax::Object*>* arguments)
{
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        for (ListenerCallBase* call : *m_PersistentCalls)
            m_ExecutingCalls->Add(call);
        for (ListenerCallBase* call : *m_RuntimeCalls)
            m_ExecutingCalls->Add(call);
        m_NeedsUpdate = false;
    }
    for (int32_t i = 0; i < m_ExecutingCalls->get_Count(); ++i)
        m_ExecutingCalls->get_Item(i)->Invoke(arguments);
}
} // namespace TovraEngine::Events

QORVAX_DESCRIBE_CLASS(TovraEngine::Events::ListenerCallList);
