#include "Kits/Qorvax/Invoke.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/HeldFrame.h"
#include "Kits/Qorvax/HeapInternal.h"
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

// A managed frame on a thread record already found (null: the thread is not attached).
class RecordFrame
{
public:
    RecordFrame(ThreadRecord* record, const Method* method) : m_Record(record)
    {
        if (record)
            record->frames.push_back({method, nullptr});
    }
    ~RecordFrame()
    {
        if (m_Record && !m_Record->frames.empty())
            m_Record->frames.pop_back();
    }
    RecordFrame(const RecordFrame&) = delete;
    RecordFrame& operator=(const RecordFrame&) = delete;

private:
    ThreadRecord* m_Record;
};

// Runs `call` under the method's frame; a caught exception goes to *exception (false then).
template <class Call> bool CallInFrame(ThreadRecord* record, const Method* method, Exception** exception, Call call)
{
    RecordFrame frame(record, method);
    if (!exception)
    {
        call();
        return true;
    }
    try
    {
        call();
        return true;
    }
    catch (...)
    {
        *exception = CaptureCurrent();
        return false;
    }
}

Object* InvokeOn(ThreadRecord* record, const Method* method, void* target, void** args, Exception** exception)
{
    if (exception)
        *exception = nullptr;
    Object* result = nullptr;
    CallInFrame(record, method, exception, [&] { result = method->CallRaw(target, args); });
    return result;
}

// 1 when the value was stored, 0 when an exception was caught, -1 when the method has no unboxed call.
int InvokeValueOn(ThreadRecord* record, const Method* method, void* target, void** args, void* result,
                  Exception** exception)
{
    ValueInvokerThunk thunk = method->GetValueThunk();
    if (!thunk)
        return -1;
    if (exception)
        *exception = nullptr;
    return CallInFrame(record, method, exception, [&] { thunk(*method, target, args, result); }) ? 1 : 0;
}

// Methods built without the unboxed call (none of the declared primitive-returning ones): the
// boxed result, copied out.
bool CopyBoxedValue(Object* boxed, void* result)
{
    const size_t size = boxed ? size_t(boxed->GetClass()->GetInstanceSize()) - kObjectHeaderSize : 0;
    if (!boxed || !boxed->GetClass()->IsValueType() || size > 16)
        return false;
    std::memcpy(result, Unbox(boxed), size);
    return true;
}

// The collector may stop the thread once it has left managed code altogether (held frames may
// stay behind, idle).
void SafePointIfOutermost(ThreadRecord* record)
{
    if (SafePointRequested() && (!record || !InManagedCode(*record)))
        SafePoint();
}

} // namespace

void SafePointAtInternalCall()
{
    SafePointIfOutermost(CurrentRecord());
}

Object* Invoke(const Method* method, void* target, void** args, Exception** exception)
{
    ThreadRecord* record = CurrentRecord();
    Object* result = InvokeOn(record, method, target, args, exception);
    SafePointIfOutermost(record);
    return result;
}

Exception* CaptureHeldCallException()
{
    return CaptureCurrent();
}

bool InvokeValue(const Method* method, void* target, void** args, void* result, Exception** exception)
{
    ThreadRecord* record = CurrentRecord();
    const int stored = InvokeValueOn(record, method, target, args, result, exception);
    if (stored < 0)
        return CopyBoxedValue(Invoke(method, target, args, exception), result);
    SafePointIfOutermost(record);
    return stored != 0;
}

Object* InvokeMoveNext(const Method* moveNext, const Method* current, void* target, bool (*proceed)(void*),
                       void* context, bool* more, Exception** exception)
{
    *more = false;
    ThreadRecord* record = CurrentRecord();
    alignas(16) unsigned char answer[16] = {};
    ValueInvokerThunk thunk = moveNext->GetValueThunk();
    if (!thunk)
    {
        if (!InvokeValue(moveNext, target, nullptr, answer, exception) || answer[0] == 0)
            return nullptr;
        if (!proceed(context))
        {
            *more = true;
            return nullptr;
        }
        Object* value = Invoke(current, target, nullptr, exception);
        *more = *exception == nullptr;
        return value;
    }
    *exception = nullptr;
    Object* value = nullptr;
    const bool returned = CallInFrame(record, moveNext, exception, [&] {
        thunk(*moveNext, target, nullptr, answer);
        if (answer[0] == 0 || !proceed(context))
            return;
        // Current takes over MoveNext's frame, so that a trace taken in it names Current.
        if (record)
            record->frames.back().method = current;
        value = current->CallRaw(target, nullptr);
    });
    SafePointIfOutermost(record);
    *more = returned && answer[0] != 0;
    return returned ? value : nullptr;
}

EnumeratorStep StepEnumeratorInOwnFrame(const Method* moveNext, const Method* current, void* target,
                                        bool (*proceed)(void*), void* context)
{
    EnumeratorStep step{nullptr, nullptr, false};
    step.value = InvokeMoveNext(moveNext, current, target, proceed, context, &step.more, &step.raised);
    return step;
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
