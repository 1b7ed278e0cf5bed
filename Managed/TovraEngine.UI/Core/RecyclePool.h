#pragma once
// Pools of reusable objects and of cleared lists, so per-frame work allocates nothing once warm.
#include <type_traits>

#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace TovraEngine::UI
{
template <class T> class RecyclePool : public qorvax::Object
{
    static_assert(std::is_pointer_v<T>, "pooled elements are managed objects");

public:
    qorvax::Stack<T>* m_Stack;
    Events::EventCallback<T>* m_ActionOnGet;
    Events::EventCallback<T>* m_ActionOnRelease;
    int32_t m_CountAll;

    void ctor(Events::EventCallback<T>* actionOnGet, Events::EventCallback<T>* actionOnRelease)
    {
        m_Stack = qorvax::New<qorvax::Stack<T>>();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }
    int32_t get_countAll() { return m_CountAll; }
    int32_t get_countActive() { return m_CountAll - get_countInactive(); }
    int32_t get_countInactive() { return m_Stack->get_Count(); }

    T Get()
    {
        T element;
        if (m_Stack->get_Count() == 0)
        {
            element = qorvax::New<std::remove_pointer_t<T>>();
            ++m_CountAll;
        }
        else
            element = m_Stack->Pop();
        if (m_ActionOnGet != nullptr) m_ActionOnGet->Invoke(element);
        return element;
    }
    // Releasing the element released last is logged and ignored: pushing it twice would hand one
    // element to two users.
    void Release(T element)
    {
        if (m_Stack->get_Count() > 0 && m_Stack->Peek() == element)
        {
            Debug::LogError(qorvax::StringNew("Internal error: an element already released to its pool was released again."));
            return;
        }
        if (m_ActionOnRelease != nullptr) m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }

    QORVAX_GENERIC_CLASS(RecyclePool, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "RecyclePool`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Field("m_Stack", &RecyclePool::m_Stack, qorvax::kFieldPrivate);
        c.Field("m_ActionOnGet", &RecyclePool::m_ActionOnGet, qorvax::kFieldPrivate);
        c.Field("m_ActionOnRelease", &RecyclePool::m_ActionOnRelease, qorvax::kFieldPrivate);
        c.Field("m_CountAll", &RecyclePool::m_CountAll, qorvax::kFieldPrivate);
        c.Constructor(&RecyclePool::ctor);
        c.Property("countAll", &RecyclePool::get_countAll);
        c.Property("countActive", &RecyclePool::get_countActive);
        c.Property("countInactive", &RecyclePool::get_countInactive);
        c.Method("Get", &RecyclePool::Get);
        c.Method("Release", &RecyclePool::Release);
    }
};

// One pool of lists per element type, made on first use; a released list comes back cleared with
// its capacity.
template <class T> class ListRecyclePool : public qorvax::Object
{
public:
    static inline RecyclePool<qorvax::List<T>*>* s_ListPool = nullptr;

    static qorvax::List<T>* Get() { return Pool()->Get(); }
    static void Release(qorvax::List<T>* list) { Pool()->Release(list); }
    static void ClearList(qorvax::List<T>* list) { list->Clear(); }

    QORVAX_GENERIC_CLASS(ListRecyclePool, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "ListRecyclePool`1")
    {
        c.GenericInstance(qorvax::type<T>);
        c.Abstract();
        c.Sealed();
        c.StaticField("s_ListPool", &ListRecyclePool::s_ListPool, qorvax::kFieldPrivate);
        c.Method("Get", &ListRecyclePool::Get);
        c.Method("Release", &ListRecyclePool::Release);
        c.Method("ClearList", &ListRecyclePool::ClearList, qorvax::kMethodStatic);
    }

private:
    static RecyclePool<qorvax::List<T>*>* Pool()
    {
        if (s_ListPool == nullptr)
        {
            const qorvax::Method* clear = qorvax::ClassOf<ListRecyclePool>()->GetMethod("ClearList");
            s_ListPool = qorvax::New<RecyclePool<qorvax::List<T>*>>(
                nullptr, Events::NewEventCallback<qorvax::List<T>*>(nullptr, clear));
        }
        return s_ListPool;
    }
};
} // namespace TovraEngine::UI
