#pragma once
// Delegates: a method and its target; multicast delegates call their invocation list in order.
#include "Kits/Qorvax/Qorvax.h"

namespace qorvax
{

class Delegate : public Object
{
public:
    Object* m_target;
    IntPtr method_ptr; // the Method

    const Method* GetMethod() const { return reinterpret_cast<const Method*>(method_ptr.value); }
    Object* get_Target() { return m_target; }
    // Calls the method (through its override for a virtual method on the target), as Invoke does:
    // an exception propagates to the caller.
    Object* DynamicInvoke(void** args);
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    QORVAX_CLASS(Delegate, Object, "mscorlib.dll", "System", "Delegate")
    {
        c.Abstract();
        c.Field("m_target", &Delegate::m_target, kFieldPrivate);
        c.Field("method_ptr", &Delegate::method_ptr, kFieldPrivate);
        c.Property("Target", &Delegate::get_Target);
    }
};

class MulticastDelegate : public Delegate
{
public:
    Array<Delegate*>* delegates; // null for a single method

    // The delegates called, in order (a one-element array for a single method).
    Array<Delegate*>* GetInvocationList();
    QORVAX_CLASS(MulticastDelegate, Delegate, "mscorlib.dll", "System", "MulticastDelegate")
    {
        c.Field("delegates", &MulticastDelegate::delegates, kFieldPrivate);
        c.Method("GetInvocationList", &MulticastDelegate::GetInvocationList);
    }
};

// A delegate of class `delegateClass` (a MulticastDelegate subclass) for a method and its target.
// An instance method without a target raises ArgumentException.
MulticastDelegate* DelegateCreate(Class* delegateClass, Object* target, const Method* method);
// Combine: a's list then b's; null operands give the other. Different delegate classes raise
// ArgumentException.
MulticastDelegate* DelegateCombine(MulticastDelegate* a, MulticastDelegate* b);
// Remove: drops the last occurrence of b's list from a's; null when nothing is left.
MulticastDelegate* DelegateRemove(MulticastDelegate* a, MulticastDelegate* b);
// Calls every delegate in the list in order; answers the last result. Null does nothing.
Object* DelegateInvoke(MulticastDelegate* d, void** args);

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::Delegate);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::MulticastDelegate);
