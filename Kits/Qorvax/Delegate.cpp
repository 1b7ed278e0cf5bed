#include "Kits/Qorvax/Delegate.h"

#include <vector>

namespace qorvax
{

namespace
{

std::vector<Delegate*> ListOf(MulticastDelegate* d)
{
    std::vector<Delegate*> list;
    if (!d)
        return list;
    if (d->delegates)
        list.assign(d->delegates->begin(), d->delegates->end());
    else
        list.push_back(d);
    return list;
}

MulticastDelegate* FromList(Class* klass, const std::vector<Delegate*>& list)
{
    if (list.empty())
        return nullptr;
    if (list.size() == 1)
        return static_cast<MulticastDelegate*>(list[0]);
    auto* d = static_cast<MulticastDelegate*>(ObjectNew(klass));
    d->m_target = list.back()->m_target;
    d->method_ptr = list.back()->method_ptr;
    d->delegates = NewArray<Delegate*>(static_cast<intptr_t>(list.size()));
    std::copy(list.begin(), list.end(), d->delegates->begin());
    return d;
}

} // namespace

Object* Delegate::DynamicInvoke(void** args)
{
    const Method* method = GetMethod();
    if (m_target && method->IsVirtual())
        method = GetVirtualMethod(m_target, method);
    return Invoke(method, m_target, args, nullptr);
}

bool Delegate::Equals(Object* other)
{
    if (!other || other->GetClass() != GetClass())
        return false;
    auto* d = static_cast<Delegate*>(other);
    return d->m_target == m_target && d->method_ptr == method_ptr;
}

int32_t Delegate::GetHashCode()
{
    return static_cast<int32_t>(method_ptr.value >> 4) ^ (m_target ? m_target->GetHashCode() : 0);
}

Array<Delegate*>* MulticastDelegate::GetInvocationList()
{
    std::vector<Delegate*> list = ListOf(this);
    Array<Delegate*>* result = NewArray<Delegate*>(static_cast<intptr_t>(list.size()));
    std::copy(list.begin(), list.end(), result->begin());
    return result;
}

MulticastDelegate* DelegateCreate(Class* delegateClass, Object* target, const Method* method)
{
    if (!delegateClass || !delegateClass->IsSubclassOf(ClassOf<MulticastDelegate>()))
        RaiseArgument("Type must derive from Delegate.");
    if (!method)
        RaiseArgumentNull("method");
    if (method->IsInstance() && !target)
        RaiseArgument("Delegate to an instance method cannot have null 'this'.");
    auto* d = static_cast<MulticastDelegate*>(ObjectNew(delegateClass));
    d->m_target = method->IsInstance() ? target : nullptr;
    d->method_ptr.value = reinterpret_cast<intptr_t>(method);
    return d;
}

MulticastDelegate* DelegateCombine(MulticastDelegate* a, MulticastDelegate* b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->GetClass() != b->GetClass())
        RaiseArgument("Delegates must be of the same type.");
    std::vector<Delegate*> list = ListOf(a);
    for (Delegate* d : ListOf(b))
        list.push_back(d);
    return FromList(a->GetClass(), list);
}

MulticastDelegate* DelegateRemove(MulticastDelegate* a, MulticastDelegate* b)
{
    if (!a || !b)
        return a;
    std::vector<Delegate*> list = ListOf(a);
    std::vector<Delegate*> remove = ListOf(b);
    if (remove.size() > list.size())
        return a;
    for (size_t start = list.size() - remove.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < remove.size() && match; ++i)
            match = list[start + i]->Equals(remove[i]);
        if (match)
        {
            list.erase(list.begin() + static_cast<ptrdiff_t>(start),
                       list.begin() + static_cast<ptrdiff_t>(start + remove.size()));
            return FromList(a->GetClass(), list);
        }
    }
    return a;
}

Object* DelegateInvoke(MulticastDelegate* d, void** args)
{
    Object* result = nullptr;
    for (Delegate* each : ListOf(d))
        result = each->DynamicInvoke(args);
    return result;
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::Delegate);
QORVAX_DESCRIBE_CLASS(qorvax::MulticastDelegate);
