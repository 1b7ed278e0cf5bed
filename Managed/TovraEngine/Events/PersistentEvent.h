#pragma once
// Serializable events: persistent listeners from stored data, then run-time listeners added by
// code, raised in the order added.
#include <vector>

#include "Managed/TovraEngine/Events/ListenerCallList.h"
#include "Managed/TovraEngine/Events/PersistentListener.h"

namespace TovraEngine::Events
{
class PersistentEventBase : public qorvax::Object, public ISerializationCallbackReceiver
{
public:
    ListenerCallList* m_Calls;
    PersistentListenerGroup* m_PersistentCalls;
    qorvax::String* m_TypeName;
    bool m_CallsDirty;

    void ctor();
    void AddCall(ListenerCallBase* call);
    void RemoveListener(qorvax::Object* target, qorvax::MethodInfo* method);
    void RemoveAllListeners();
    void Invoke(qorvax::Array<qorvax::Object*>* arguments);

    qorvax::MethodInfo* ResolveMethod(PersistentListener* listener);
    qorvax::MethodInfo* ResolveMethod(qorvax::String* name, qorvax::Object* target, ListenerMode mode,
                                      qorvax::SystemType* argumentType);
    // An instance method of the target's script class chain taking these types. Statics,
    // constructors, finalisers and the runtime library's classes are never reached.
    static qorvax::MethodInfo* FindCompatibleMethod(qorvax::Object* target, qorvax::String* name,
                                                    qorvax::Array<qorvax::SystemType*>* parameterTypes);
    static qorvax::MethodInfo* FindCompatibleMethod(qorvax::Object* target, qorvax::String* name,
                                                    const std::vector<qorvax::Class*>& parameterTypes);

    void MarkPersistentCallsDirty();
    void RebuildPersistentCalls();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    qorvax::String* ToString() override;

    virtual qorvax::MethodInfo* FindEventMethod(qorvax::String* name, qorvax::Object* target) = 0;
    virtual ListenerCallBase* GetDelegate(qorvax::Object* target, qorvax::MethodInfo* method) = 0;

    QORVAX_CLASS(PersistentEventBase, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events", "PersistentEventBase")
    {
        c.Abstract();
        c.Serializable();
        c.Implements(qorvax::type<ISerializationCallbackReceiver>);
        c.Field("m_Calls", &PersistentEventBase::m_Calls, qorvax::kFieldPrivate);
        c.Field("m_PersistentCalls", &PersistentEventBase::m_PersistentCalls, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<TovraEngine::Serialization::FormerlySerializedAsAttribute>, "m_PersistentListeners");
        c.Field("m_TypeName", &PersistentEventBase::m_TypeName, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Field("m_CallsDirty", &PersistentEventBase::m_CallsDirty, qorvax::kFieldPrivate);
        c.Constructor(&PersistentEventBase::ctor);
        c.Method("AddCall", &PersistentEventBase::AddCall);
        c.Method("RemoveListener", &PersistentEventBase::RemoveListener);
        c.Method("RemoveAllListeners", &PersistentEventBase::RemoveAllListeners);
        c.Method("Invoke", &PersistentEventBase::Invoke);
        c.Method("ResolveMethod",
                 static_cast<qorvax::MethodInfo* (PersistentEventBase::*)(PersistentListener*)>(&PersistentEventBase::ResolveMethod));
        c.Method("FindCompatibleMethod",
                 static_cast<qorvax::MethodInfo* (*)(qorvax::Object*, qorvax::String*, qorvax::Array<qorvax::SystemType*>*)>(
                     &PersistentEventBase::FindCompatibleMethod));
        c.Method("MarkPersistentCallsDirty", &PersistentEventBase::MarkPersistentCallsDirty);
        c.Method("RebuildPersistentCalls", &PersistentEventBase::RebuildPersistentCalls);
        c.VirtualMethod("ToString", &PersistentEventBase::ToString);
        c.VirtualMethod("OnBeforeSerialize", &PersistentEventBase::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &PersistentEventBase::OnAfterDeserialize);
        c.VirtualMethod("FindEventMethod", &PersistentEventBase::FindEventMethod);
        c.VirtualMethod("GetDelegate", &PersistentEventBase::GetDelegate);
    }
};

inline constexpr const char* kPersistentEventNames[] = {"PersistentEvent", "PersistentEvent`1", "PersistentEvent`2",
                                                        "PersistentEvent`3", "PersistentEvent`4"};

template <class... T> class PersistentEvent : public PersistentEventBase
{
public:
    qorvax::Array<qorvax::Object*>* m_InvokeArray;

    void ctor()
    {
        PersistentEventBase::ctor();
        m_InvokeArray = qorvax::NewArray<qorvax::Object*>(intptr_t(sizeof...(T)));
    }
    void AddListener(EventCallback<T...>* callback) { AddCall(GetDelegate(callback)); }
    void RemoveListener(EventCallback<T...>* callback)
    {
        PersistentEventBase::RemoveListener(callback->get_Target(), qorvax::MethodInfoOf(callback->GetMethod()));
    }
    void Invoke(T... arguments)
    {
        qorvax::Object** slots = m_InvokeArray->Data();
        size_t i = 0;
        ((slots[i++] = Boxed(arguments)), ...);
        PersistentEventBase::Invoke(m_InvokeArray);
    }

    qorvax::MethodInfo* FindEventMethod(qorvax::String* name, qorvax::Object* target) override
    {
        return FindCompatibleMethod(target, name, std::vector<qorvax::Class*>{qorvax::detail::ClassOfStored<T>()...});
    }
    ListenerCallBase* GetDelegate(qorvax::Object* target, qorvax::MethodInfo* method) override
    {
        return qorvax::New<ListenerCall<T...>>(target, method);
    }
    static ListenerCallBase* GetDelegate(EventCallback<T...>* callback)
    {
        return qorvax::New<ListenerCall<T...>>(callback);
    }

    QORVAX_GENERIC_CLASS(PersistentEvent, PersistentEventBase, "TovraEngine.dll", "TovraEngine.Events",
                         kPersistentEventNames[sizeof...(T)])
    {
        c.GenericInstance(qorvax::type<T>...);
        c.Serializable();
        c.Field("m_InvokeArray", &PersistentEvent::m_InvokeArray, qorvax::kFieldPrivate);
        c.Constructor(&PersistentEvent::ctor);
        c.Method("AddListener", &PersistentEvent::AddListener);
        c.Method("RemoveListener",
                 static_cast<void (PersistentEvent::*)(EventCallback<T...>*)>(&PersistentEvent::RemoveListener));
        c.Method("Invoke", static_cast<void (PersistentEvent::*)(T...)>(&PersistentEvent::Invoke));
        c.VirtualMethod("FindEventMethod", &PersistentEvent::FindEventMethod);
        c.VirtualMethod("GetDelegate",
                        static_cast<ListenerCallBase* (PersistentEvent::*)(qorvax::Object*, qorvax::MethodInfo*)>(
                            &PersistentEvent::GetDelegate));
    }

private:
    template <class A> static qorvax::Object* Boxed(A& value)
    {
        if constexpr (std::is_pointer_v<A>)
            return value;
        else
            return qorvax::BoxValue(value);
    }
};
template <> class PersistentEvent<> : public PersistentEventBase
{
public:
    qorvax::Array<qorvax::Object*>* m_InvokeArray;

    void ctor()
    {
        PersistentEventBase::ctor();
        m_InvokeArray = qorvax::NewArray<qorvax::Object*>(0);
    }
    void AddListener(EventCallback<>* callback) { AddCall(GetDelegate(callback)); }
    void RemoveListener(EventCallback<>* callback)
    {
        PersistentEventBase::RemoveListener(callback->get_Target(), qorvax::MethodInfoOf(callback->GetMethod()));
    }
    void Invoke() { PersistentEventBase::Invoke(m_InvokeArray); }

    qorvax::MethodInfo* FindEventMethod(qorvax::String* name, qorvax::Object* target) override
    {
        return FindCompatibleMethod(target, name, std::vector<qorvax::Class*>{});
    }
    ListenerCallBase* GetDelegate(qorvax::Object* target, qorvax::MethodInfo* method) override
    {
        return qorvax::New<ListenerCall<>>(target, method);
    }
    static ListenerCallBase* GetDelegate(EventCallback<>* callback) { return qorvax::New<ListenerCall<>>(callback); }

    QORVAX_CLASS(PersistentEvent, PersistentEventBase, "TovraEngine.dll", "TovraEngine.Events", "PersistentEvent")
    {
        c.Serializable();
        c.Field("m_InvokeArray", &PersistentEvent::m_InvokeArray, qorvax::kFieldPrivate);
        c.Constructor(&PersistentEvent::ctor);
        c.Method("AddListener", &PersistentEvent::AddListener);
        c.Method("RemoveListener",
                 static_cast<void (PersistentEvent::*)(EventCallback<>*)>(&PersistentEvent::RemoveListener));
        c.Method("Invoke", static_cast<void (PersistentEvent::*)()>(&PersistentEvent::Invoke));
        c.VirtualMethod("FindEventMethod", &PersistentEvent::FindEventMethod);
        c.VirtualMethod("GetDelegate",
                        static_cast<ListenerCallBase* (PersistentEvent::*)(qorvax::Object*, qorvax::MethodInfo*)>(
                            &PersistentEvent::GetDelegate));
    }
};
} // namespace TovraEngine::Events

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::PersistentEventBase);
