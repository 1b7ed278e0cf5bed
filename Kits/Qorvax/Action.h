#pragma once
// System.Action and System.Action`N: the class library's delegates of no to four arguments and no
// result.
#include <type_traits>

#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"

namespace qorvax
{
inline constexpr const char* kActionNames[] = {"Action", "Action`1", "Action`2", "Action`3", "Action`4"};

template <class... T> class Action : public MulticastDelegate
{
public:
    void Invoke(T... arguments)
    {
        void* slots[] = {Slot(arguments)...};
        DelegateInvoke(this, slots);
    }
    QORVAX_GENERIC_CLASS(Action, MulticastDelegate, "mscorlib.dll", "System", kActionNames[sizeof...(T)])
    {
        c.GenericInstance(type<T>...);
    }

private:
    // The reference itself for reference types, the value's address otherwise.
    template <class A> static void* Slot(A& value)
    {
        if constexpr (std::is_pointer_v<A>)
            return const_cast<Object*>(static_cast<const Object*>(value));
        else
            return &value;
    }
};

template <> class Action<> : public MulticastDelegate
{
public:
    void Invoke() { DelegateInvoke(this, nullptr); }
    QORVAX_CLASS(Action, MulticastDelegate, "mscorlib.dll", "System", "Action") { c.Sealed(); }
};

// An action for a method (a static one with a null target).
template <class... T> Action<T...>* NewAction(Object* target, const Method* method)
{
    return static_cast<Action<T...>*>(DelegateCreate(ClassOf<Action<T...>>(), target, method));
}
} // namespace qorvax
