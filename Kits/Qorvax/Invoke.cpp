#include "Kits/Qorvax/Invoke.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Thread.h"

#include <cstring>
#include <new>
#include <string>

namespace qorvax
{

namespace
{

Exception* AsManaged(const char* nameSpace, const char* name, const std::string& message)
{
    try
    {
        RaiseByName(nameSpace, name, message);
    }
    catch (const ManagedException& e)
    {
        return e.Get();
    }
}

// The boundary: whatever escapes the method becomes a managed exception object.
Exception* CaptureCurrent()
{
    try
    {
        throw;
    }
    catch (const ManagedException& e)
    {
        return e.Get();
    }
    catch (const std::bad_alloc&)
    {
        return AsManaged("System", "OutOfMemoryException", "Out of memory.");
    }
    catch (const std::exception& e)
    {
        return AsManaged("System", "ExecutionEngineException", e.what());
    }
    catch (...)
    {
        return AsManaged("System", "ExecutionEngineException", "A native exception crossed into managed code.");
    }
}

} // namespace

Object* Invoke(const Method* method, void* target, void** args, Exception** exception)
{
    if (exception)
        *exception = nullptr;
    Object* result = nullptr;
    {
        ManagedFrame frame(method);
        if (!exception)
            result = method->CallRaw(target, args);
        else
        {
            try
            {
                result = method->CallRaw(target, args);
            }
            catch (...)
            {
                *exception = CaptureCurrent();
            }
        }
    }
    if (ManagedDepth() == 0)
        SafePoint();
    return result;
}

bool InvokeValue(const Method* method, void* target, void** args, void* result, Exception** exception)
{
    ValueInvokerThunk thunk = method->GetValueThunk();
    if (!thunk)
    {
        // Methods built without the unboxed call (none of the declared primitive-returning
        // ones): the boxed call, copied out.
        Object* boxed = Invoke(method, target, args, exception);
        const size_t size = boxed ? size_t(boxed->GetClass()->GetInstanceSize()) - kObjectHeaderSize : 0;
        if (!boxed || !boxed->GetClass()->IsValueType() || size > 16)
            return false;
        std::memcpy(result, Unbox(boxed), size);
        return true;
    }
    if (exception)
        *exception = nullptr;
    bool stored = true;
    {
        ManagedFrame frame(method);
        if (!exception)
            thunk(*method, target, args, result);
        else
        {
            try
            {
                thunk(*method, target, args, result);
            }
            catch (...)
            {
                *exception = CaptureCurrent();
                stored = false;
            }
        }
    }
    if (ManagedDepth() == 0)
        SafePoint();
    return stored;
}

Method* GetVirtualMethod(Object* object, const Method* method)
{
    if (!object || !method)
        return nullptr;
    if (!method->IsVirtual() && !method->GetClass()->IsInterface())
        return const_cast<Method*>(method);
    for (Class* k = object->GetClass(); k; k = k->GetParent())
    {
        if (k == method->GetClass())
            return const_cast<Method*>(method);
        for (Method* candidate : k->GetMethods())
            if (candidate->IsInstance() && candidate->SameSignature(*method))
                return candidate;
    }
    // An interface method that the class declares no method for: its C++ override dispatches.
    return method->GetClass()->IsInterface() && object->GetClass()->IsSubclassOf(method->GetClass())
               ? const_cast<Method*>(method)
               : nullptr;
}

void ObjectInit(Object* object, Exception** exception)
{
    if (exception)
        *exception = nullptr;
    if (!object)
        return;
    Class* k = object->GetClass();
    Method* ctor = nullptr;
    for (Class* c = k; c && !ctor; c = c->GetParent())
        for (Method* m : c->GetMethods())
            if (m->GetName() == ".ctor" && m->GetParameterCount() == 0)
            {
                ctor = m;
                break;
            }
    if (ctor)
        Invoke(ctor, object, nullptr, exception);
}

} // namespace qorvax
