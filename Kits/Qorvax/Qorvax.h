#pragma once
// Everything a managed class needs: include this one header.
#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Declare.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/InternalCalls.h"
#include "Kits/Qorvax/Invoke.h"
#include "Kits/Qorvax/Runtime.h"
#include "Kits/Qorvax/String.h"
#include "Kits/Qorvax/Thread.h"

namespace qorvax
{

template <class Member>
template <class A, class... Args>
MemberRef<Member>& MemberRef<Member>::Attribute(TypeTag<A>, Args&&... args)
{
    Object* instance = nullptr;
    if constexpr (sizeof...(Args) > 0)
        instance = New<A>(std::forward<Args>(args)...);
    ClassBuilderBase::AddAttribute(ClassBuilderBase::AttributesOf(m_Member), ClassOf<A>(), instance);
    return *this;
}

template <class T>
template <class A, class... Args>
void ClassBuilder<T>::Attribute(TypeTag<A>, Args&&... args)
{
    Object* instance = nullptr;
    if constexpr (sizeof...(Args) > 0)
        instance = New<A>(std::forward<Args>(args)...);
    AddAttribute(ClassAttributes(), ClassOf<A>(), instance);
}

// The attribute instance of a class, field or method (null when declared without arguments).
inline Object* AttributeInstance(const CustomAttribute& attribute)
{
    return attribute.instanceHandle ? GCHandleGetTarget(attribute.instanceHandle) : nullptr;
}

} // namespace qorvax

// Names the enclosing managed method in stack traces when it is called directly from C++ (calls
// through Invoke push their frame themselves): QORVAX_METHOD_FRAME(Enemy, "Damage");
#define QORVAX_METHOD_FRAME(Class, Name)                                                                   \
    static const ::qorvax::Method* const qorvaxFrameMethod = ::qorvax::ClassOf<Class>()->GetMethod(Name);  \
    ::qorvax::ManagedFrame qorvaxFrame(qorvaxFrameMethod)
