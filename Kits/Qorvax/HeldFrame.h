#pragma once
// A managed frame held open across a run of calls from native code (a per-frame pass over every
// script): InvokeInHeldFrame names it for the length of its call instead of pushing and popping a
// frame of its own, and is inline so that such a pass pays one call per script, the script's own.
// Between calls the frame is idle: stack traces leave it out and the thread counts as outside
// managed code, so a collection runs and a stopping collector gets in as after Invoke. Holds nest;
// HoldFrame answers the token that ReleaseHeldFrame takes, on the same thread, once every call
// made under the hold has returned. A thread that is not attached holds nothing.
#include "Kits/Qorvax/Declare.h"
#include "Kits/Qorvax/HeapInternal.h"
#include "Kits/Qorvax/Invoke.h"

#include <cstring>

namespace qorvax
{

int32_t HoldFrame();
void ReleaseHeldFrame(int32_t token);

// The exception escaping a held call, as Invoke captures it; only inside the handler.
Exception* CaptureHeldCallException();

// Whether the thread's innermost held frame may take a call: busy (a call from inside a held call)
// or covered by frames pushed since, a call needs a frame of its own.
inline bool HeldFrameFree(const ThreadRecord* record)
{
    if (!record || record->heldFrame < 0)
        return false;
    // A held frame never carries a name (HoldFrame pushes it without one): it is idle while it
    // names no method.
    const FrameEntry* held = record->frames.data() + record->heldFrame;
    return held + 1 == record->frames.data() + record->frames.size() && held->method == nullptr;
}

// Invoke through the calling thread's innermost held frame when that is idle and innermost (else
// exactly Invoke): the same result, the same exception and the same stack trace text.

inline Object* InvokeInHeldFrame(const Method* method, void* target, void** args, Exception** exception)
{
    ThreadRecord* record = CurrentRecord();
    if (__builtin_expect(!HeldFrameFree(record), 0))
        return Invoke(method, target, args, exception);
    if (exception)
        *exception = nullptr;
    record->frames.back().method = method;
    Object* result = nullptr;
    try
    {
        result = method->CallRaw(target, args);
    }
    catch (...)
    {
        // Frames pushed during the call are gone again: the held one is the innermost.
        if (!exception)
        {
            record->frames.back().method = nullptr;
            throw;
        }
        // Captured while the frame still names the method, as Invoke does.
        *exception = CaptureHeldCallException();
    }
    record->frames.back().method = nullptr;
    if (SafePointRequested() && !InManagedCode(*record))
        SafePoint();
    return result;
}

// The invoker every reference class's `bool MoveNext()` shares: a step whose MoveNext has it makes
// the invoker's member call itself, without the call to it and its answer buffer.
using MoveNextInvoker = detail::MemberInvoker<Object, bool (Object::*)(), bool, std::index_sequence<>>;

inline bool CallMoveNext(const Method& moveNext, ValueInvokerThunk thunk, void* target)
{
    if (thunk == &MoveNextInvoker::InvokeValue)
    {
        bool (Object::*fn)();
        std::memcpy(&fn, moveNext.GetFunctionStorage(), sizeof fn);
        return (detail::TargetAs<Object>(target)->*fn)();
    }
    alignas(16) unsigned char answer[16] = {};
    thunk(moveNext, target, nullptr, answer);
    return answer[0] != 0;
}

// One enumerator step's answers: MoveNext's, Current's value (null when not read) and the
// exception either raised (value null and more false then).
struct EnumeratorStep
{
    Object* value;
    Exception* raised;
    bool more;
};

// InvokeMoveNext in a frame of its own, for a step the held frame cannot take. Out of line, so
// that the held step keeps its answers in registers.
EnumeratorStep StepEnumeratorInOwnFrame(const Method* moveNext, const Method* current, void* target,
                                        bool (*proceed)(void*), void* context);

// Whether the thread's held frame can take a step of an enumerator with this MoveNext.
inline bool HeldFrameTakesStep(const Method* moveNext, const ThreadRecord* record)
{
    return moveNext->GetValueThunk() != nullptr && HeldFrameFree(record);
}

// InvokeMoveNext through the held frame, which must take the step (HeldFrameTakesStep): Current
// takes over MoveNext's name in it, and the answers, exceptions and traces are InvokeMoveNext's.
// A `currentField` of 0 or more (CurrentFieldOffset) reads Current's answer without the call.
// The field's offset and the target come by reference from a record that outlives the step and
// keeps them unchanged: read again after MoveNext, they need no registers kept across its call.
template <class Target>
inline EnumeratorStep StepEnumeratorInFreeHeldFrame(ThreadRecord* record, const Method* moveNext,
                                                    const Method* current, const int32_t& currentField,
                                                    Target* const& target, bool (*proceed)(void*),
                                                    void* context)
{
    record->frames.back().method = moveNext;
    EnumeratorStep step{nullptr, nullptr, false};
    try
    {
        const bool moved = CallMoveNext(*moveNext, moveNext->GetValueThunk(), target);
        if (moved && proceed(context))
        {
            if (currentField >= 0)
            {
                step.value = *reinterpret_cast<Object* const*>(
                    static_cast<const char*>(static_cast<const void*>(target)) + currentField);
            }
            else
            {
                record->frames.back().method = current;
                step.value = current->CallRaw(target, nullptr);
            }
        }
        step.more = moved;
    }
    catch (...)
    {
        step = EnumeratorStep{nullptr, CaptureHeldCallException(), false};
    }
    record->frames.back().method = nullptr;
    if (SafePointRequested() && !InManagedCode(*record))
        SafePoint();
    return step;
}

// The step through the held frame when it can take it, else exactly InvokeMoveNext.
inline EnumeratorStep StepEnumeratorInHeldFrame(const Method* moveNext, const Method* current,
                                                int32_t currentField, void* target, bool (*proceed)(void*),
                                                void* context)
{
    ThreadRecord* record = CurrentRecord();
    if (__builtin_expect(!HeldFrameTakesStep(moveNext, record), 0))
        return StepEnumeratorInOwnFrame(moveNext, current, target, proceed, context);
    return StepEnumeratorInFreeHeldFrame(record, moveNext, current, currentField, target, proceed, context);
}

// StepEnumeratorInHeldFrame with its answers through pointers.
inline Object* InvokeMoveNextInHeldFrame(const Method* moveNext, const Method* current, int32_t currentField,
                                         void* target, bool (*proceed)(void*), void* context, bool* more,
                                         Exception** exception)
{
    const EnumeratorStep step =
        StepEnumeratorInHeldFrame(moveNext, current, currentField, target, proceed, context);
    *more = step.more;
    *exception = step.raised;
    return step.value;
}

} // namespace qorvax
