#pragma once
// The callbacks of serializable events: a delegate of no to four arguments.
#include <type_traits>

#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine::Events
{
inline constexpr const char* kEventCallbackNames[] = {"EventCallback", "EventCallback`1", "EventCallback`2",
                                                      "EventCallback`3", "EventCallback`4"};

// One invocation slot: the reference itself for reference types, the value's address otherwise.
template <class A> void* InvocationSlot(A& value)
{
    if constexpr (std::is_pointer_v<A>)
        return const_cast<qorvax::Object*>(static_cast<const qorvax::Object*>(value));
    else
        return &value;
}

template <class... T> class EventCallback : public qorvax::MulticastDelegate
{
public:
    void Invoke(T... arguments)
    {
        void* slots[] = {InvocationSlot(arguments)...};
        qorvax::DelegateInvoke(this, slots);
    }
    QORVAX_GENERIC_CLASS(EventCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine.Events",
                         kEventCallbackNames[sizeof...(T)])
    {
        c.GenericInstance(qorvax::type<T>...);
    }
};

template <> class EventCallback<> : public qorvax::MulticastDelegate
{
public:
    void Invoke() { qorvax::DelegateInvoke(this, nullptr); }
    QORVAX_CLASS(EventCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine.Events", "EventCallback") {}
};

// A callback of the delegate class for a method (a static one with a null target).
template <class... T> EventCallback<T...>* NewEventCallback(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<EventCallback<T...>*>(
        qorvax::DelegateCreate(qorvax::ClassOf<EventCallback<T...>>(), target, method));
}
} // namespace TovraEngine::Events
