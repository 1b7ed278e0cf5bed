#pragma once
// The calls an event's raise runs: a run-time or persistent callback of the event's arity, or a
// persistent callback with its stored argument.
#include <type_traits>
#include <utility>

#include "Kits/Qorvax/Reflection.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine::Events
{
class ListenerCallBase : public qorvax::Object
{
public:
    // Unchecked: a run-time callback brings its own target and method.
    void ctor() {}
    // Raises ArgumentNullException naming the missing one, the target first.
    void ctor(qorvax::Object* target, qorvax::MethodInfo* method);

    virtual void Invoke(qorvax::Array<qorvax::Object*>* arguments) = 0;
    virtual bool Find(qorvax::Object* target, qorvax::MethodInfo* method) = 0;

    // A static method's callback always runs, an engine object's only while its native object
    // lives, any other target always.
    static bool TargetAllowsCall(qorvax::Delegate* callback);
    // Null or an instance of T passes; anything else raises ArgumentException.
    template <class T> static void CheckArgument(qorvax::Object* argument);
    static void CheckArgumentClass(qorvax::Object* argument, qorvax::Class* expected);
    [[noreturn]] static void RaiseArgumentCount();

    QORVAX_CLASS(ListenerCallBase, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events", "ListenerCallBase")
    {
        c.Abstract();
        c.VirtualMethod("Invoke", &ListenerCallBase::Invoke);
        c.VirtualMethod("Find", &ListenerCallBase::Find);
        c.Method("TargetAllowsCall", &ListenerCallBase::TargetAllowsCall);
    }
};

template <class T> void ListenerCallBase::CheckArgument(qorvax::Object* argument)
{
    CheckArgumentClass(argument, qorvax::detail::ClassOfStored<T>());
}

// Argument i converted to its parameter type: unboxed for value types.
template <class T> T ConvertArgument(qorvax::Object* argument)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(argument);
    else
        return qorvax::UnboxValue<T>(argument);
}

inline constexpr const char* kListenerCallNames[] = {"ListenerCall", "ListenerCall`1", "ListenerCall`2",
                                                     "ListenerCall`3", "ListenerCall`4"};

template <class... T> class ListenerCall : public ListenerCallBase
{
public:
    EventCallback<T...>* m_Delegate;

    void ctor(EventCallback<T...>* callback)
    {
        ListenerCallBase::ctor();
        m_Delegate = callback;
    }
    void ctor(qorvax::Object* target, qorvax::MethodInfo* method)
    {
        ListenerCallBase::ctor(target, method);
        m_Delegate = NewEventCallback<T...>(target, qorvax::MethodFromInfo(method));
    }

    void Invoke(qorvax::Array<qorvax::Object*>* arguments) override
    {
        InvokeWith(arguments, std::index_sequence_for<T...>{});
    }
    bool Find(qorvax::Object* target, qorvax::MethodInfo* method) override
    {
        return m_Delegate->m_target == target && m_Delegate->GetMethod() == qorvax::MethodFromInfo(method);
    }

    QORVAX_GENERIC_CLASS(ListenerCall, ListenerCallBase, "TovraEngine.dll", "TovraEngine.Events",
                         kListenerCallNames[sizeof...(T)])
    {
        c.GenericInstance(qorvax::type<T>...);
        c.Field("m_Delegate", &ListenerCall::m_Delegate, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (ListenerCall::*)(qorvax::Object*, qorvax::MethodInfo*)>(&ListenerCall::ctor));
        c.VirtualMethod("Invoke", &ListenerCall::Invoke);
        c.VirtualMethod("Find", &ListenerCall::Find);
    }

private:
    template <size_t... I> void InvokeWith(qorvax::Array<qorvax::Object*>* arguments, std::index_sequence<I...>)
    {
        if (arguments == nullptr || arguments->Length() != int32_t(sizeof...(T)))
            RaiseArgumentCount();
        (CheckArgument<T>(arguments->Data()[I]), ...);
        if (TargetAllowsCall(m_Delegate))
            m_Delegate->Invoke(ConvertArgument<T>(arguments->Data()[I])...);
    }
};

// The call of a callback without arguments ignores the raise's arguments.
template <> class ListenerCall<> : public ListenerCallBase
{
public:
    EventCallback<>* m_Delegate;

    void ctor(EventCallback<>* callback)
    {
        ListenerCallBase::ctor();
        m_Delegate = callback;
    }
    void ctor(qorvax::Object* target, qorvax::MethodInfo* method)
    {
        ListenerCallBase::ctor(target, method);
        m_Delegate = NewEventCallback<>(target, qorvax::MethodFromInfo(method));
    }
    void Invoke(qorvax::Array<qorvax::Object*>*) override
    {
        if (TargetAllowsCall(m_Delegate))
            m_Delegate->Invoke();
    }
    bool Find(qorvax::Object* target, qorvax::MethodInfo* method) override
    {
        return m_Delegate->m_target == target && m_Delegate->GetMethod() == qorvax::MethodFromInfo(method);
    }

    QORVAX_CLASS(ListenerCall, ListenerCallBase, "TovraEngine.dll", "TovraEngine.Events", "ListenerCall")
    {
        c.Field("m_Delegate", &ListenerCall::m_Delegate, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (ListenerCall::*)(qorvax::Object*, qorvax::MethodInfo*)>(&ListenerCall::ctor));
        c.VirtualMethod("Invoke", &ListenerCall::Invoke);
        c.VirtualMethod("Find", &ListenerCall::Find);
    }
};

// A persistent call with its stored argument; the raise's own arguments are ignored. Over a
// reference type there is one shared instance, FixedArgumentCall<qorvax::Object*>.
template <class T0> class FixedArgumentCall : public ListenerCall<T0>
{
public:
    qorvax::Array<qorvax::Object*>* m_Arguments;

    void ctor(TovraEngine::Object* target, qorvax::MethodInfo* method, T0 argument)
    {
        ListenerCall<T0>::ctor(target, method);
        m_Arguments = qorvax::NewArray<qorvax::Object*>(1);
        if constexpr (std::is_pointer_v<T0>)
            m_Arguments->Data()[0] = argument;
        else
            m_Arguments->Data()[0] = qorvax::BoxValue(argument);
    }
    void Invoke(qorvax::Array<qorvax::Object*>*) override { ListenerCall<T0>::Invoke(m_Arguments); }

    QORVAX_GENERIC_CLASS(FixedArgumentCall, ListenerCall<T0>, "TovraEngine.dll", "TovraEngine.Events",
                         "FixedArgumentCall`1")
    {
        c.GenericInstance(qorvax::type<T0>);
        c.Field("m_Arguments", &FixedArgumentCall::m_Arguments, qorvax::kFieldPrivate);
        c.Constructor(&FixedArgumentCall::ctor);
        c.VirtualMethod("Invoke", &FixedArgumentCall::Invoke);
    }
};
} // namespace TovraEngine::Events

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::ListenerCallBase);
